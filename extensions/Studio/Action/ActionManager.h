// The process-wide register of the layout files' named UI animations.
#ifndef VEXA_EXTENSIONS_STUDIO_ACTION_ACTIONMANAGER_H
#define VEXA_EXTENSIONS_STUDIO_ACTION_ACTIONMANAGER_H

#include <rapidjson/document.h>

#include "foundation/VXDictionary.h"
#include "foundation/VXObject.h"

namespace vexa {
namespace extension {

class ActionObject;
class DocLoader;
struct stExpDocNode;

/**
 * Keeps each layout file's animations under the file's bare name (the text after its last "/"),
 * in file order. Registering a file again replaces its list, rebinding the names to the new
 * widgets. Main thread only.
 */
class ActionManager : public VXObject {
public:
    /** The single manager, made on first use and kept for the whole run. */
    static ActionManager* shareManager();

    /** Registers the animations of the JSON layout `jsonName` from its "animation" object
     *  (which may be null or absent: the list is then empty), bound to the tree under `root`. */
    void initWithDictionary(const char* jsonName, const rapidjson::Value& dic, VXObject* root);
    /** The same for the binary layout form, from the document's "animation" node. */
    void initWithBinary(const char* file, VXObject* root, DocLoader* pLoader, stExpDocNode* pNode);

    /** The first animation named `actionName` (exact bytes) of the file registered under the bare
     *  name `jsonName` (no folders are stripped here), or null. */
    ActionObject* getActionByName(const char* jsonName, const char* actionName);

    virtual ~ActionManager();

private:
    ActionManager();

    VXDictionary* m_pActionDic;  // bare file name -> VXArray of ActionObject
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ACTION_ACTIONMANAGER_H
