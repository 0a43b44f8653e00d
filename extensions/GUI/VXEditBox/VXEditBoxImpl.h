// The engine side of an edit box as its platform bridge sees it: the box, its delegate, its
// text and length limit, and the end of editing. A platform's edit box implements the rest.
#ifndef VEXA_EXTENSIONS_GUI_VXEDITBOX_VXEDITBOXIMPL_H
#define VEXA_EXTENSIONS_GUI_VXEDITBOX_VXEDITBOXIMPL_H

namespace vexa {
namespace extension {

class VXEditBox;
class VXEditBoxDelegate;

class VXEditBoxImpl {
public:
    /** Neither the box nor, later, the delegate is retained. */
    explicit VXEditBoxImpl(VXEditBox* editBox);
    virtual ~VXEditBoxImpl();

    VXEditBoxDelegate* getDelegate() { return m_pDelegate; }
    void setDelegate(VXEditBoxDelegate* delegate) { m_pDelegate = delegate; }
    VXEditBox* getVXEditBox() { return m_pEditBox; }

    /** Characters the text may hold; negative: no limit. */
    virtual int getMaxLength() = 0;
    virtual const char* getText() = 0;
    virtual void setText(const char* text) = 0;
    /** The platform field has given the keyboard up. */
    virtual void onEndEditing() = 0;

protected:
    VXEditBoxDelegate* m_pDelegate;
    VXEditBox* m_pEditBox;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_GUI_VXEDITBOX_VXEDITBOXIMPL_H
