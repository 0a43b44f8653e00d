// What a widget tells the layout that arranges it: the base with the margin, one per kind.
#ifndef VEXA_EXTENSIONS_STUDIO_GUI_UILAYOUTPARAMETER_H
#define VEXA_EXTENSIONS_STUDIO_GUI_UILAYOUTPARAMETER_H

#include "Studio/GUI/UIMargin.h"
#include "foundation/VXObject.h"

namespace vexa {
namespace ui {

typedef enum : int {
    LAYOUT_PARAMETER_NONE = 0,
    LAYOUT_PARAMETER_LINEAR = 1,
    LAYOUT_PARAMETER_RELATIVE = 2,
} LayoutParameterType;

/**
 * A widget holds at most one parameter of each kind; the parameter belongs to that widget
 * alone, so cloning a widget clones its parameters.
 */
class LayoutParameter : public VXObject {
public:
    LayoutParameter();
    virtual ~LayoutParameter();

    /** Kind none, zero margin; autoreleased. */
    static LayoutParameter* create();

    void setMargin(const Margin& margin);
    const Margin& getMargin() const;
    LayoutParameterType getLayoutType() const;

    /** A new autoreleased parameter of this one's class with this one's settings. */
    LayoutParameter* clone();
    /** A new autoreleased parameter of this object's class, with default settings. */
    virtual LayoutParameter* createCloneInstance();
    /** Copies the model's settings that this class knows (the margin here). */
    virtual void copyProperties(LayoutParameter* model);

protected:
    Margin m_margin;
    LayoutParameterType m_eLayoutParameterType;
};

}  // namespace ui
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_GUI_UILAYOUTPARAMETER_H
