#include "support/user_default/VXUserDefault.h"

#include <tinyxml2.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/VXCommon.h"
#include "platform/linux/VXAtomicFile.h"
#include "platform/linux/VXPreferencesStore.h"

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

NS_VX_BEGIN

VXUserDefault* VXUserDefault::m_spUserDefault = nullptr;
std::string VXUserDefault::m_sFilePath;
bool VXUserDefault::m_sbIsFilePathInitialized = false;

namespace {

const char* const kLegacyFileName = "UserDefault.xml";

int clampToInt(long long v) {
    return v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : static_cast<int>(v));
}

// The parsed legacy file, or null (logged) when it cannot be read or has no root.
std::unique_ptr<XMLDocument> readLegacyFile(const std::string& path) {
    std::string bytes;
    if (!vxReadWholeFile(path, &bytes)) {
        VXLog("can not read xml file");
        return nullptr;
    }
    auto parsed = std::make_unique<XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    parsed->Parse(bytes.data(), bytes.size());
    if (!parsed->RootElement()) {
        VXLog("read root node error");
        return nullptr;
    }
    return parsed;
}

}  // namespace

VXUserDefault::VXUserDefault() : m_store(new VXPreferencesStore(VXPreferencesStore::defaultPath())) {}

VXUserDefault::~VXUserDefault() = default;

VXUserDefault* VXUserDefault::sharedUserDefault() {
    initXMLFilePath();
    if (!m_spUserDefault) m_spUserDefault = new VXUserDefault();
    return m_spUserDefault;
}

void VXUserDefault::purgeSharedUserDefault() {
    delete m_spUserDefault;
    m_spUserDefault = nullptr;
    // The folders are taken again with the next instance.
    m_sbIsFilePathInitialized = false;
}

void VXUserDefault::initXMLFilePath() {
    if (m_sbIsFilePathInitialized) return;
    const std::string caches = VXPreferencesStore::cachesFolder();
    m_sFilePath = caches.empty() ? std::string() : caches + "/" + kLegacyFileName;
    m_sbIsFilePathInitialized = true;
}

const std::string& VXUserDefault::getXMLFilePath() { return m_sFilePath; }

bool VXUserDefault::isXMLFileExist() {
    if (m_sFilePath.empty()) return false;
    FILE* f = std::fopen(m_sFilePath.c_str(), "r");
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool VXUserDefault::getBoolForKey(const char* pKey) { return getBoolForKey(pKey, false); }

int VXUserDefault::getIntegerForKey(const char* pKey) { return getIntegerForKey(pKey, 0); }

bool VXUserDefault::getBoolForKey(const char* pKey, bool defaultValue) {
    int64_t stored = 0;
    // A store that is not on disk leaves the legacy file alone, so a value set in this run
    // must win over the file's.
    if (!m_store->isPersistent() && m_store->getInteger(pKey, &stored)) return stored != 0;

    if (XMLElement* node = legacyEntry(pKey)) {
        if (const char* text = node->GetText()) {
            const bool value = std::strcmp(text, "true") == 0;
            if (m_store->setInteger(pKey, value ? 1 : 0) && keptOnDisk()) deleteLegacyEntry(node);
            return value;
        }
        deleteLegacyEntry(node);
    }
    return m_store->getInteger(pKey, &stored) ? stored != 0 : defaultValue;
}

int VXUserDefault::getIntegerForKey(const char* pKey, int defaultValue) {
    int64_t stored = 0;
    if (!m_store->isPersistent() && m_store->getInteger(pKey, &stored)) return clampToInt(stored);

    if (XMLElement* node = legacyEntry(pKey)) {
        if (const char* text = node->GetText()) {
            const int value = clampToInt(std::strtoll(text, nullptr, 10));
            if (m_store->setInteger(pKey, value) && keptOnDisk()) deleteLegacyEntry(node);
            return value;
        }
        deleteLegacyEntry(node);
    }
    return m_store->getInteger(pKey, &stored) ? clampToInt(stored) : defaultValue;
}

std::string VXUserDefault::getStringForKey(const char* pKey, const std::string& defaultValue) {
    std::string value;
    return m_store->getText(pKey, &value) ? value : defaultValue;
}

void VXUserDefault::setBoolForKey(const char* pKey, bool value) {
    if (m_store->setInteger(pKey, value ? 1 : 0)) removeLegacyEntry(pKey);
}

void VXUserDefault::setIntegerForKey(const char* pKey, int value) {
    if (m_store->setInteger(pKey, value)) removeLegacyEntry(pKey);
}

void VXUserDefault::setStringForKey(const char* pKey, const std::string& value) {
    if (m_store->setText(pKey, value)) removeLegacyEntry(pKey);
}

bool VXUserDefault::getDataForKey(const char* pKey, std::string* data) {
    return data && m_store->getText(pKey, data);
}

void VXUserDefault::setDataForKey(const char* pKey, const std::string& data) {
    if (m_store->setText(pKey, data)) removeLegacyEntry(pKey);
}

void VXUserDefault::removeObjectForKey(const char* pKey) {
    if (m_store->remove(pKey)) removeLegacyEntry(pKey);
}

bool VXUserDefault::keptOnDisk() { return m_store->isPersistent() && m_store->flush(); }

// Only once the new value is safely kept: a crash in between then brings back the file's older
// value rather than nothing.
void VXUserDefault::removeLegacyEntry(const char* pKey) {
    if (!m_store->isPersistent()) return;
    XMLElement* node = legacyEntry(pKey);
    if (node && keptOnDisk()) deleteLegacyEntry(node);
}

XMLElement* VXUserDefault::legacyEntry(const char* pKey) {
    if (!pKey) return nullptr;
    if (!m_legacyRead) {
        m_legacyRead = true;
        if (isXMLFileExist()) m_legacy = readLegacyFile(m_sFilePath);
    }
    if (!m_legacy) return nullptr;
    XMLElement* node = m_legacy->RootElement()->FirstChildElement();
    if (!node) {
        std::remove(m_sFilePath.c_str());
        m_legacy.reset();
        return nullptr;
    }
    for (; node; node = node->NextSiblingElement()) {
        if (std::strcmp(node->Name(), pKey) == 0) return node;
    }
    return nullptr;
}

void VXUserDefault::deleteLegacyEntry(XMLElement* node) {
    node->Parent()->DeleteChild(node);
    tinyxml2::XMLPrinter printer(nullptr, false);
    m_legacy->Print(&printer);
    vxWriteFileAtomically(m_sFilePath, printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
}

NS_VX_END
