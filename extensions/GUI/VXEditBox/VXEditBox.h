// The engine-drawn edit box, reduced to what its platform bridge reads of it.
#ifndef VEXA_EXTENSIONS_GUI_VXEDITBOX_VXEDITBOX_H
#define VEXA_EXTENSIONS_GUI_VXEDITBOX_VXEDITBOX_H

#include "base_nodes/VXNode.h"

namespace vexa {
namespace extension {

/**
 * The drawing, touch handling and per-platform implementation of an edit box are not part of
 * the engine; a full edit box derives from this node. The script handler stays 0: only a script
 * binding would set one, and the engine installs none.
 */
class VXEditBox : public VXNode {
public:
    VXEditBox();
    virtual ~VXEditBox();

    static VXEditBox* create();

    int getScriptEditBoxHandler() const { return m_nScriptEditBoxHandler; }

protected:
    int m_nScriptEditBoxHandler;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_GUI_VXEDITBOX_VXEDITBOX_H
