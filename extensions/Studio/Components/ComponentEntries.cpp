/*
 * Fills ComponentEntries from a component description. It reads the JSON object when the record
 * carries one, and otherwise reads the entry nodes of the binary document, then resolves resource
 * names to full paths. read copies the SerData first, and binaryText and json read that copy, so
 * they only mean something after a read that got past its null check. Each string field is written
 * only together with its has flag, so a field keeps its default when its entry is absent.
 */
#include "Studio/Components/ComponentEntries.h"

#include "Studio/Json/DictionaryHelper.h"
#include "Studio/Reader/WidgetReader/WidgetReader.h"
#include "VXBReader/DocLoader.h"
#include "platform/VXFileUtils.h"

namespace vexa {
namespace extension {

// An empty checked name is returned as it is, so the caller gets "" rather than a path resolved
// from nothing.
std::string ComponentEntries::fullPathOf(const std::string& name) {
    VXFileUtils* files = VXFileUtils::sharedFileUtils();
    const std::string checked = files->fullPathForReferencedName(name, "");
    return checked.empty() ? checked : files->fullPathForFilename(checked.c_str());
}

bool ComponentEntries::read(const void* record, int fileDataEntry) {
    if (!record) return false;
    // Only the record itself is copied: the JSON value, the nodes and the loader it points to must
    // stay alive while binaryText and json are used.
    m_data = *static_cast<const SerData*>(record);

    // A set prData takes precedence, so the binary pointers and fileDataEntry are ignored for JSON
    // records.
    if (const rapidjson::Value* json = m_data.prData) {
        DictionaryHelper* dic = DictionaryHelper::shareHelper();
        if (const char* text = dic->getStringValue_json(*json, "classname")) {
            hasClassName = true;
            className = text;
        }
        if (const char* text = dic->getStringValue_json(*json, "name")) {
            hasComName = true;
            comName = text;
        }
        // When fileData is anything but an object, hasFileData stays false and the path, the sheet
        // file and the type keep their defaults.
        const rapidjson::Value& fileData = dic->getSubDictionary_json(*json, "fileData");
        hasFileData = fileData.IsObject();
        if (hasFileData) {
            if (const char* text = dic->getStringValue_json(fileData, "path")) {
                hasPath = true;
                path = text;
            }
            if (const char* text = dic->getStringValue_json(fileData, "plistFile")) {
                hasPlistFile = true;
                plistFile = text;
            }
            resourceType = dic->getIntValue_json(fileData, "resourceType", -1);
        }
        return true;
    }

    // Binary reading needs both the nodes and the loader, so a record with neither form fails
    // here.
    if (!m_data.pDocNode || !m_data.pDocLoader) return false;
    if (const char* text = binaryText(1)) {
        hasClassName = true;
        className = text;
    }
    if (const char* text = binaryText(2)) {
        hasComName = true;
        comName = text;
    }
    // An out-of-range file data entry leaves hasFileData false, yet read still succeeds. Its
    // children are positional: with 2 children, the path and the sheet file are set and
    // resourceType stays -1.
    if (fileDataEntry >= 0 && fileDataEntry < m_data.nEntries) {
        stExpDocNode* fileData = m_data.pDocNode + fileDataEntry;
        hasFileData = true;
        const int count = fileData->GetChildNum();
        stExpDocNode* items = fileData->GetChildArray(m_data.pDocLoader);
        if (count > 0) {
            hasPath = true;
            path = items[0].GetValue(m_data.pDocLoader);
        }
        if (count > 1) {
            hasPlistFile = true;
            plistFile = items[1].GetValue(m_data.pDocLoader);
        }
        if (count > 2) resourceType = WidgetReader::valueToInt(items[2].GetValue(m_data.pDocLoader));
    }
    return true;
}

const char* ComponentEntries::binaryText(int index) const {
    // Null for JSON records and for indexes outside 0 to nEntries-1; for example, index 5 with
    // nEntries 5 gives null.
    if (m_data.prData || !m_data.pDocNode || index < 0 || index >= m_data.nEntries) return nullptr;
    return m_data.pDocNode[index].GetValue(m_data.pDocLoader);
}

}  // namespace extension
}  // namespace vexa
