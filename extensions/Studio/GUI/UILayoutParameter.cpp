/*
 * Implements the base layout parameter, a margin plus a kind tag that each subclass constructor
 * overwrites. Cloning takes two steps: createCloneInstance makes a default object of the dynamic
 * class, then copyProperties fills in the settings each class level knows.
 */
#include "Studio/GUI/UILayoutParameter.h"

namespace vexa {
namespace ui {

LayoutParameter::LayoutParameter() : m_eLayoutParameterType(LAYOUT_PARAMETER_NONE) {}

LayoutParameter::~LayoutParameter() {}

LayoutParameter* LayoutParameter::create() {
    LayoutParameter* parameter = new LayoutParameter();
    parameter->autorelease();
    return parameter;
}

void LayoutParameter::setMargin(const Margin& margin) { m_margin = margin; }

const Margin& LayoutParameter::getMargin() const { return m_margin; }

LayoutParameterType LayoutParameter::getLayoutType() const { return m_eLayoutParameterType; }

// Both calls are virtual, so a linear parameter clones into a linear one with its margin and
// gravity.
LayoutParameter* LayoutParameter::clone() {
    LayoutParameter* parameter = createCloneInstance();
    parameter->copyProperties(this);
    return parameter;
}

LayoutParameter* LayoutParameter::createCloneInstance() { return LayoutParameter::create(); }

// The kind is not copied; the clone's constructor already set it.
void LayoutParameter::copyProperties(LayoutParameter* model) { m_margin = model->m_margin; }

}  // namespace ui
}  // namespace vexa
