/*
 * Implements the colour and opacity rules that the header declares. Each channel is modulated as
 * the product over 255. A parent passes its displayed value on only when dynamic_cast finds
 * VXRGBAProtocol on it; any other parent, null included, gives 255 or white. A displayed value
 * reaches the children through vxForEachChild, which tolerates callees that change the child list.
 */
#include "base_nodes/vxRGBACascade.h"

#include "VXProtocols.h"
#include "base_nodes/VXNode.h"
#include "base_nodes/vxForEachChild.h"

NS_VX_BEGIN

unsigned char vxModulateChannel(unsigned char real, unsigned char parent) {
    // The product as an integer, the division in double precision.
    return static_cast<unsigned char>(static_cast<int>(real) * static_cast<int>(parent) / 255.0);
}

vxColor3B vxModulateColor(const vxColor3B& real, const vxColor3B& parent) {
    vxColor3B out;
    out.r = vxModulateChannel(real.r, parent.r);
    out.g = vxModulateChannel(real.g, parent.g);
    out.b = vxModulateChannel(real.b, parent.b);
    return out;
}

unsigned char vxInheritedOpacity(VXNode* pParent) {
    VXRGBAProtocol* pRGBA = dynamic_cast<VXRGBAProtocol*>(pParent);
    return pRGBA && pRGBA->isCascadeOpacityEnabled() ? pRGBA->getDisplayedOpacity() : 255;
}

vxColor3B vxInheritedColor(VXNode* pParent) {
    VXRGBAProtocol* pRGBA = dynamic_cast<VXRGBAProtocol*>(pParent);
    return pRGBA && pRGBA->isCascadeColorEnabled() ? pRGBA->getDisplayedColor() : vxWHITE;
}

// The lambda captures the opacity by value. Children without the protocol are skipped without
// notice, and this walk goes no deeper than the direct children.
void vxCascadeOpacity(VXArray* pChildren, unsigned char opacity) {
    vxForEachChild(pChildren, [opacity](VXNode* pChild) {
        if (VXRGBAProtocol* pItem = dynamic_cast<VXRGBAProtocol*>(pChild)) pItem->updateDisplayedOpacity(opacity);
    });
}

void vxCascadeColor(VXArray* pChildren, vxColor3B color) {
    vxForEachChild(pChildren, [&color](VXNode* pChild) {
        if (VXRGBAProtocol* pItem = dynamic_cast<VXRGBAProtocol*>(pChild)) pItem->updateDisplayedColor(color);
    });
}

NS_VX_END
