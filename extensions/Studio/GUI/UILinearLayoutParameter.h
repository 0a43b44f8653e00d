// The parameter a child of a vertical or horizontal layout carries: margin and gravity.
#ifndef VEXA_EXTENSIONS_STUDIO_GUI_UILINEARLAYOUTPARAMETER_H
#define VEXA_EXTENSIONS_STUDIO_GUI_UILINEARLAYOUTPARAMETER_H

#include "Studio/GUI/UILayoutParameter.h"

namespace vexa {
namespace ui {

/** Where a child sits across the line. A vertical layout acts on right and centre horizontal
 *  and puts the rest at the left; a horizontal one acts on bottom and centre vertical and puts
 *  the rest at the top. */
typedef enum : int {
    LINEAR_GRAVITY_NONE = 0,
    LINEAR_GRAVITY_LEFT = 1,
    LINEAR_GRAVITY_TOP = 2,
    LINEAR_GRAVITY_RIGHT = 3,
    LINEAR_GRAVITY_BOTTOM = 4,
    LINEAR_GRAVITY_CENTER_VERTICAL = 5,
    LINEAR_GRAVITY_CENTER_HORIZONTAL = 6,
} LinearGravity;

class LinearLayoutParameter : public LayoutParameter {
public:
    LinearLayoutParameter();
    virtual ~LinearLayoutParameter();

    /** Gravity none, zero margin; autoreleased. */
    static LinearLayoutParameter* create();

    void setGravity(LinearGravity gravity);
    LinearGravity getGravity() const;

    virtual LayoutParameter* createCloneInstance();
    /** The margin, and the gravity when the model is linear too. */
    virtual void copyProperties(LayoutParameter* model);

protected:
    LinearGravity m_eLinearGravity;
};

}  // namespace ui
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_GUI_UILINEARLAYOUTPARAMETER_H
