/*
 * Builds the reduced edit box node: the script handler starts at 0, and create returns it
 * autoreleased, or null when init fails.
 */
#include "GUI/VXEditBox/VXEditBox.h"

namespace vexa {
namespace extension {

VXEditBox::VXEditBox() : m_nScriptEditBoxHandler(0) {}

VXEditBox::~VXEditBox() {}

VXEditBox* VXEditBox::create() {
    VXEditBox* box = new VXEditBox();
    if (box->init()) {
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

}  // namespace extension
}  // namespace vexa
