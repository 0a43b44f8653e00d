// What an edit box tells its owner while it is being edited.
#ifndef VEXA_EXTENSIONS_GUI_VXEDITBOX_VXEDITBOXDELEGATE_H
#define VEXA_EXTENSIONS_GUI_VXEDITBOX_VXEDITBOXDELEGATE_H

#include <string>

namespace vexa {
namespace extension {

class VXEditBox;

class VXEditBoxDelegate {
public:
    virtual ~VXEditBoxDelegate() {}
    virtual void editBoxEditingDidBegin(VXEditBox* editBox) { (void)editBox; }
    virtual void editBoxEditingDidEnd(VXEditBox* editBox) { (void)editBox; }
    virtual void editBoxTextChanged(VXEditBox* editBox, const std::string& text) {
        (void)editBox;
        (void)text;
    }
    /** Editing ended by the return key or by the field giving the keyboard up. */
    virtual void editBoxReturn(VXEditBox* editBox) = 0;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_GUI_VXEDITBOX_VXEDITBOXDELEGATE_H
