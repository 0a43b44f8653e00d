#include "Windows/gift/CarnivalWindow.h"

using namespace vexa;
using namespace vexa::ui;

namespace Tamber {

CarnivalWindow* CarnivalWindow::create() {
    CarnivalWindow* window = new CarnivalWindow();
    if (window->init()) {
        window->autorelease();
        return window;
    }
    delete window;
    return nullptr;
}

CarnivalWindow::~CarnivalWindow() {}

bool CarnivalWindow::init() {
    return TouchGroup::init();
}

void CarnivalWindow::onEnterTransitionDidFinish() {
    TouchGroup::onEnterTransitionDidFinish();
}

void CarnivalWindow::buttonTouchCallBack(VXObject*, TouchEventType) {}

CarnivalWindow::CarnivalWindow() {}

void CarnivalWindow::setCardState(ImageView*, ReceiveState) {}

void CarnivalWindow::receivePrize() {}

void CarnivalWindow::showResults(int) {}

void CarnivalWindow::closeWindow(VXObject*, TouchEventType) {}

}  // namespace Tamber
