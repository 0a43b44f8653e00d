// The parameter a child of a relative layout carries: an alignment against the parent or a
// named sibling, its own name for its siblings, and its margin.
#ifndef VEXA_EXTENSIONS_STUDIO_GUI_UIRELATIVELAYOUTPARAMETER_H
#define VEXA_EXTENSIONS_STUDIO_GUI_UIRELATIVELAYOUTPARAMETER_H

#include <string>

#include "Studio/GUI/UILayoutParameter.h"

namespace vexa {
namespace ui {

/** 1 to 9 place the child against the parent's edges, 10 to 21 against the sibling whose
 *  relative name the child names; none is placed as top-left. */
typedef enum : int {
    RELATIVE_ALIGN_NONE = 0,
    RELATIVE_ALIGN_PARENT_TOP_LEFT = 1,
    RELATIVE_ALIGN_PARENT_TOP_CENTER_HORIZONTAL = 2,
    RELATIVE_ALIGN_PARENT_TOP_RIGHT = 3,
    RELATIVE_ALIGN_PARENT_LEFT_CENTER_VERTICAL = 4,
    RELATIVE_CENTER_IN_PARENT = 5,
    RELATIVE_ALIGN_PARENT_RIGHT_CENTER_VERTICAL = 6,
    RELATIVE_ALIGN_PARENT_LEFT_BOTTOM = 7,
    RELATIVE_ALIGN_PARENT_BOTTOM_CENTER_HORIZONTAL = 8,
    RELATIVE_ALIGN_PARENT_RIGHT_BOTTOM = 9,
    RELATIVE_LOCATION_ABOVE_LEFTALIGN = 10,
    RELATIVE_LOCATION_ABOVE_CENTER = 11,
    RELATIVE_LOCATION_ABOVE_RIGHTALIGN = 12,
    RELATIVE_LOCATION_LEFT_OF_TOPALIGN = 13,
    RELATIVE_LOCATION_LEFT_OF_CENTER = 14,
    RELATIVE_LOCATION_LEFT_OF_BOTTOMALIGN = 15,
    RELATIVE_LOCATION_RIGHT_OF_TOPALIGN = 16,
    RELATIVE_LOCATION_RIGHT_OF_CENTER = 17,
    RELATIVE_LOCATION_RIGHT_OF_BOTTOMALIGN = 18,
    RELATIVE_LOCATION_BELOW_LEFTALIGN = 19,
    RELATIVE_LOCATION_BELOW_CENTER = 20,
    RELATIVE_LOCATION_BELOW_RIGHTALIGN = 21,
} RelativeAlign;

class Layout;

class RelativeLayoutParameter : public LayoutParameter {
public:
    RelativeLayoutParameter();
    virtual ~RelativeLayoutParameter();

    /** Align none, empty names, zero margin; autoreleased. */
    static RelativeLayoutParameter* create();

    void setAlign(RelativeAlign align);
    RelativeAlign getAlign() const;
    /** The relative name of the sibling this child is placed against. Null counts as empty. */
    void setRelativeToWidgetName(const char* name);
    const char* getRelativeToWidgetName() const;
    /** This child's name for its siblings' references (not the widget's name). */
    void setRelativeName(const char* name);
    const char* getRelativeName() const;

    virtual LayoutParameter* createCloneInstance();
    /** The margin, and when the model is relative too its align and both names. */
    virtual void copyProperties(LayoutParameter* model);

protected:
    RelativeAlign m_eRelativeAlign;
    std::string m_strRelativeWidgetName;
    std::string m_strRelativeLayoutName;
    // Set by the relative arrangement once this child is placed in the current pass.
    bool m_bPut;

    friend class Layout;
};

}  // namespace ui
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_GUI_UIRELATIVELAYOUTPARAMETER_H
