/*
 * Implements the linear parameter, which adds a gravity to the base margin and reports the linear
 * kind, so layouts can tell it apart from the base.
 */
#include "Studio/GUI/UILinearLayoutParameter.h"

namespace vexa {
namespace ui {

// The base constructor runs first and sets kind none; this body replaces it with linear.
LinearLayoutParameter::LinearLayoutParameter() : m_eLinearGravity(LINEAR_GRAVITY_NONE) {
    m_eLayoutParameterType = LAYOUT_PARAMETER_LINEAR;
}

LinearLayoutParameter::~LinearLayoutParameter() {}

LinearLayoutParameter* LinearLayoutParameter::create() {
    LinearLayoutParameter* parameter = new LinearLayoutParameter();
    parameter->autorelease();
    return parameter;
}

void LinearLayoutParameter::setGravity(LinearGravity gravity) { m_eLinearGravity = gravity; }

LinearGravity LinearLayoutParameter::getGravity() const { return m_eLinearGravity; }

LayoutParameter* LinearLayoutParameter::createCloneInstance() { return LinearLayoutParameter::create(); }

// The base copies the margin first; gravity is copied only when dynamic_cast shows the model is
// linear, so a base model leaves this gravity as it was.
void LinearLayoutParameter::copyProperties(LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    if (LinearLayoutParameter* linear = dynamic_cast<LinearLayoutParameter*>(model)) {
        setGravity(linear->m_eLinearGravity);
    }
}

}  // namespace ui
}  // namespace vexa
