/*
 * A layout that answers its widget parent's size as its layout size, so percentages refer to the
 * visible area. create returns an autoreleased instance, or null after deleting it when init
 * fails.
 */
#include "Studio/GUI/UIScrollInnerContainer.h"

namespace vexa {
namespace ui {

ScrollInnerContainer::ScrollInnerContainer() {}

ScrollInnerContainer::~ScrollInnerContainer() {}

ScrollInnerContainer* ScrollInnerContainer::create() {
    ScrollInnerContainer* container = new ScrollInnerContainer();
    if (container->init()) {
        container->autorelease();
        return container;
    }
    delete container;
    return nullptr;
}

const VXSize& ScrollInnerContainer::getLayoutSize() {
    if (Widget* parent = getWidgetParent()) return parent->getSize();
    return m_size;
}

}  // namespace ui
}  // namespace vexa
