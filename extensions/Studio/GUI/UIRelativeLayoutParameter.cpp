/*
 * Holds a relative layout child's alignment, the sibling name it aligns against and its own name
 * for its siblings. Cloning goes through createCloneInstance for a blank instance, then
 * copyProperties. copyProperties copies the base margin first and the relative fields only when
 * the model is relative too.
 */
#include "Studio/GUI/UIRelativeLayoutParameter.h"

namespace vexa {
namespace ui {

// A fresh parameter counts as not yet placed, and every instance reports the relative parameter
// type, however it was made.
RelativeLayoutParameter::RelativeLayoutParameter() : m_eRelativeAlign(RELATIVE_ALIGN_NONE), m_bPut(false) {
    m_eLayoutParameterType = LAYOUT_PARAMETER_RELATIVE;
}

RelativeLayoutParameter::~RelativeLayoutParameter() {}

RelativeLayoutParameter* RelativeLayoutParameter::create() {
    RelativeLayoutParameter* parameter = new RelativeLayoutParameter();
    parameter->autorelease();
    return parameter;
}

void RelativeLayoutParameter::setAlign(RelativeAlign align) { m_eRelativeAlign = align; }

RelativeAlign RelativeLayoutParameter::getAlign() const { return m_eRelativeAlign; }

void RelativeLayoutParameter::setRelativeToWidgetName(const char* name) {
    // Null is stored as an empty string, so the getter's c_str is always a valid pointer.
    m_strRelativeWidgetName = name ? name : "";
}

const char* RelativeLayoutParameter::getRelativeToWidgetName() const { return m_strRelativeWidgetName.c_str(); }

void RelativeLayoutParameter::setRelativeName(const char* name) { m_strRelativeLayoutName = name ? name : ""; }

const char* RelativeLayoutParameter::getRelativeName() const { return m_strRelativeLayoutName.c_str(); }

LayoutParameter* RelativeLayoutParameter::createCloneInstance() { return RelativeLayoutParameter::create(); }

void RelativeLayoutParameter::copyProperties(LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    // A model of another parameter type leaves the align and both names as they were.
    if (RelativeLayoutParameter* relative = dynamic_cast<RelativeLayoutParameter*>(model)) {
        setAlign(relative->m_eRelativeAlign);
        setRelativeName(relative->getRelativeName());
        setRelativeToWidgetName(relative->getRelativeToWidgetName());
    }
}

}  // namespace ui
}  // namespace vexa
