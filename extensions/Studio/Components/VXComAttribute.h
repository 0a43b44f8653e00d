// A component holding the parsed JSON of an attribute file named by a scene description.
#ifndef VEXA_EXTENSIONS_STUDIO_COMPONENTS_VXCOMATTRIBUTE_H
#define VEXA_EXTENSIONS_STUDIO_COMPONENTS_VXCOMATTRIBUTE_H

#include <string>

#include <rapidjson/document.h>

#include "Studio/Reader/ObjectFactory.h"
#include "support/component/VXComponent.h"

namespace vexa {
namespace extension {

class VXComAttribute : public VXComponent {
public:
    VXComAttribute();
    virtual ~VXComAttribute();

    static VXComAttribute* create();
    /** create(), for the object factory. */
    static VXObject* createInstance();

    virtual bool init();
    /** Reads the description (a SerData*; the file data is binary entry 3) and parses the file
     *  its path names; false when an entry is missing, the resource is not a file, or the file
     *  does not parse. */
    virtual bool serialize(void* r);
    /** Parses the file at `path` into the component's document; false for a missing or empty
     *  file or a parse error. */
    bool parse(const std::string& path);

    static ObjectFactory::TInfo Type;

private:
    rapidjson::Document m_doc;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_COMPONENTS_VXCOMATTRIBUTE_H
