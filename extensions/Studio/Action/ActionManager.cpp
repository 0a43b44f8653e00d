/*
 * Keeps the layout files' animations in one dictionary keyed by bare file name. Each registration
 * call builds a fresh array of ActionObjects, either from the JSON "actionlist" array or from the
 * binary node's "actionlist" child, binds them to the tree under root, and stores the array under
 * the name, replacing any earlier list. Lookups go by that bare name and the animation's exact
 * name.
 */
#include "Studio/Action/ActionManager.h"

#include <cstring>
#include <string>

#include "Studio/Action/ActionObject.h"
#include "Studio/Json/DictionaryHelper.h"
#include "VXBReader/DocLoader.h"
#include "foundation/VXArray.h"
#include "platform/VXCommon.h"
#include "platform/VXPlatformMacros.h"

namespace vexa {
namespace extension {

namespace {

// "Interface/meiri.ExportJson" is registered as "meiri.ExportJson".
std::string bareName(const char* path) {
    // A trailing slash leaves an empty name: "ui/" is stored under "".
    const std::string name(path);
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

// The function-local static is made once, on the first call, and is never deleted.
ActionManager* ActionManager::shareManager() {
    static ActionManager* s_manager = new ActionManager();
    return s_manager;
}

ActionManager::ActionManager() : m_pActionDic(nullptr) {
    // Retained because create hands it over autoreleased; the destructor gives this reference
    // back.
    m_pActionDic = VXDictionary::create();
    m_pActionDic->retain();
}

ActionManager::~ActionManager() {
    m_pActionDic->removeAllObjects();
    m_pActionDic->release();
}

void ActionManager::initWithDictionary(const char* jsonName, const rapidjson::Value& dic, VXObject* root) {
    if (!jsonName) {
        VXLog("ActionManager: animations without a file name are not registered");
        return;
    }
    DictionaryHelper* json = DictionaryHelper::shareHelper();
    VXArray* actionList = VXArray::create();
    const int count = json->getArrayCount_json(dic, "actionlist");
    // Entries keep file order, which is why a lookup by name returns the first of any duplicates.
    for (int i = 0; i < count; i++) {
        ActionObject* action = new ActionObject();
        // Autoreleased at once, so the list's own hold is the only one that lasts past the pool.
        action->autorelease();
        action->initWithDictionary(json->getDictionaryFromArray_json(dic, "actionlist", i), root);
        actionList->addObject(action);
    }
    // Even a file with no entries stores an empty list, which still replaces an earlier one.
    m_pActionDic->setObject(actionList, bareName(jsonName));
}

void ActionManager::initWithBinary(const char* file, VXObject* root, DocLoader* pLoader, stExpDocNode* pNode) {
    if (!file) {
        VXLog("ActionManager: animations without a file name are not registered");
        return;
    }
    VXArray* actionList = VXArray::create();
    stExpDocNode* list = nullptr;
    // With a null loader or node the count is 0, so an empty list is still registered under the
    // file's name.
    const int count = (pLoader && pNode) ? pNode->GetChildNum() : 0;
    stExpDocNode* children = count > 0 ? pNode->GetChildArray(pLoader) : nullptr;
    for (int i = 0; i < count; i++) {
        const char* name = children[i].GetName(pLoader);
        if (name && std::strcmp(name, "actionlist") == 0) {
            // Only the first child named "actionlist" is read.
            list = children + i;
            break;
        }
    }
    const int actionCount = list ? list->GetChildNum() : 0;
    stExpDocNode* entries = actionCount > 0 ? list->GetChildArray(pLoader) : nullptr;
    for (int i = 0; i < actionCount; i++) {
        ActionObject* action = new ActionObject();
        action->autorelease();
        action->initWithBinary(pLoader, entries + i, root);
        actionList->addObject(action);
    }
    m_pActionDic->setObject(actionList, bareName(file));
}

ActionObject* ActionManager::getActionByName(const char* jsonName, const char* actionName) {
    if (!jsonName || !actionName) return nullptr;
    // The key is used as given; a path with folders finds nothing, because registration stored
    // only the text after the last slash.
    VXArray* actionList = static_cast<VXArray*>(m_pActionDic->objectForKey(std::string(jsonName)));
    if (!actionList) return nullptr;
    VXObject* object = nullptr;
    VXARRAY_FOREACH(actionList, object) {
        ActionObject* action = static_cast<ActionObject*>(object);
        if (std::strcmp(action->getName(), actionName) == 0) return action;
    }
    return nullptr;
}

}  // namespace extension
}  // namespace vexa
