// A component that supplies its owner's visible content: a sprite, tile map, particle system,
// armature or layout named by a scene description.
#ifndef VEXA_EXTENSIONS_STUDIO_COMPONENTS_VXCOMRENDER_H
#define VEXA_EXTENSIONS_STUDIO_COMPONENTS_VXCOMRENDER_H

#include <rapidjson/document.h>

#include "Studio/Reader/ObjectFactory.h"
#include "support/component/VXComponent.h"

namespace vexa {
namespace extension {

/** The render node is retained, added to the owner when the component enters and removed
 *  (with cleanup) when it leaves. */
class VXComRender : public VXComponent {
public:
    VXComRender();
    virtual ~VXComRender();

    static VXComRender* create();
    /** create(), for the object factory. */
    static VXObject* createInstance();

    virtual void onEnter();
    virtual void onExit();
    /** Reads the description (a SerData*; the file data is binary entry 4) and makes the node
     *  its class and resource name; false, without a node, when that cannot be done. */
    virtual bool serialize(void* r);
    virtual VXNode* getNode();
    /** Retains the new node and releases the old one; null clears it. */
    virtual void setNode(VXNode* node);

    /** Reads and parses a JSON file; false for a null name, an unreadable or empty file, or a
     *  parse error. */
    bool readJson(const char* fileName, rapidjson::Document& doc);

    static ObjectFactory::TInfo Type;

private:
    VXNode* m_pRender;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_COMPONENTS_VXCOMRENDER_H
