#include "Windows/gift/OnLineWindow.h"

using namespace vexa;
using namespace vexa::ui;

namespace Tamber {

OnLineWindow* OnLineWindow::create() {
    OnLineWindow* window = new OnLineWindow();
    if (window->init()) {
        window->autorelease();
        return window;
    }
    delete window;
    return nullptr;
}

OnLineWindow::~OnLineWindow() {}

bool OnLineWindow::init() {
    return TouchGroup::init();
}

void OnLineWindow::onEnterTransitionDidFinish() {
    TouchGroup::onEnterTransitionDidFinish();
}

void OnLineWindow::buttonTouchCallBack(VXObject*, TouchEventType) {}

OnLineWindow::OnLineWindow() : mLayoutGroup(nullptr), mTimeLabel(nullptr) {}

void OnLineWindow::update(float) {}

void OnLineWindow::receivePrize(int) {}

}  // namespace Tamber
