// The description of one component handed to a component's serialize: its JSON object, or its
// entries in a binary document.
#ifndef VEXA_EXTENSIONS_STUDIO_COMPONENTS_SERDATA_H
#define VEXA_EXTENSIONS_STUDIO_COMPONENTS_SERDATA_H

#include <rapidjson/document.h>

namespace vexa {
namespace extension {

class DocLoader;
struct stExpDocNode;

/** When prData is set it is read; otherwise the nEntries consecutive nodes from pDocNode (the
 *  children of the component's node in the document pDocLoader holds). Entries beyond nEntries
 *  count as absent. */
struct SerData {
    const rapidjson::Value* prData;
    stExpDocNode* pDocNode;
    DocLoader* pDocLoader;
    int nEntries;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_COMPONENTS_SERDATA_H
