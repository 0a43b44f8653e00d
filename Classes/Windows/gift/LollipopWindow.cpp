#include "Windows/gift/LollipopWindow.h"

using namespace vexa;
using namespace vexa::ui;

namespace Tamber {

LollipopWindow* LollipopWindow::create() {
    LollipopWindow* window = new LollipopWindow();
    if (window->init()) {
        window->autorelease();
        return window;
    }
    delete window;
    return nullptr;
}

LollipopWindow::~LollipopWindow() {}

bool LollipopWindow::init() {
    return TouchGroup::init();
}

void LollipopWindow::onEnterTransitionDidFinish() {
    TouchGroup::onEnterTransitionDidFinish();
}

void LollipopWindow::buttonTouchCallBack(VXObject*, TouchEventType) {}

LollipopWindow::LollipopWindow()
    : mCountLabel(nullptr), mResultPanel(nullptr), mLightImage(nullptr), mResultIcon(nullptr) {}

void LollipopWindow::panelTouchCallBack(VXObject*, TouchEventType) {}

void LollipopWindow::showResults(int, int) {}

void LollipopWindow::close() {}

}  // namespace Tamber
