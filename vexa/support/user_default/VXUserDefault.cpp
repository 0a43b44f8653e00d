#include "support/user_default/VXUserDefault.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/VXCommon.h"
#include "platform/linux/VXAtomicFile.h"
#include "platform/linux/VXPreferencesStore.h"
#include "platform/linux/VXRunLoop.h"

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

VXUserDefault::VXUserDefault() : m_store(new VXPreferencesStore(VXPreferencesStore::defaultPath())) {
    // After the store's own: by then the burst's values are written and flushed.
    m_legacySource = VXRunLoop::main().addSource([this] { saveLegacyFile(); });
}

VXUserDefault::~VXUserDefault() {
    VXRunLoop::main().removeSource(m_legacySource);
    saveLegacyFile();
}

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
    // Never blocks: a FIFO (or anything else but a file) in its place is no legacy file.
    const int fd = ::open(m_sFilePath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    const bool file = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return file;
}

bool VXUserDefault::getBoolForKey(const char* pKey) { return getBoolForKey(pKey, false); }

int VXUserDefault::getIntegerForKey(const char* pKey) { return getIntegerForKey(pKey, 0); }

bool VXUserDefault::getBoolForKey(const char* pKey, bool defaultValue) {
    if (XMLElement* node = legacyEntry(pKey)) {
        if (const char* text = node->GetText()) {
            const bool value = std::strcmp(text, "true") == 0;
            // With every other key moved in this burst: one commit, one flush, one rewrite.
            m_store->deferInteger(pKey, value ? 1 : 0);
            dropLegacyEntry(node);
            return value;
        }
        dropLegacyEntry(node);
    }
    int64_t stored = 0;
    return m_store->getInteger(pKey, &stored) ? stored != 0 : defaultValue;
}

int VXUserDefault::getIntegerForKey(const char* pKey, int defaultValue) {
    if (XMLElement* node = legacyEntry(pKey)) {
        if (const char* text = node->GetText()) {
            const int value = clampToInt(std::strtoll(text, nullptr, 10));
            m_store->deferInteger(pKey, value);
            dropLegacyEntry(node);
            return value;
        }
        dropLegacyEntry(node);
    }
    int64_t stored = 0;
    return m_store->getInteger(pKey, &stored) ? clampToInt(stored) : defaultValue;
}

std::string VXUserDefault::getStringForKey(const char* pKey, const std::string& defaultValue) {
    std::string value;
    return m_store->getText(pKey, &value) ? value : defaultValue;
}

void VXUserDefault::setBoolForKey(const char* pKey, bool value) {
    removeLegacyEntry(pKey, m_store->setInteger(pKey, value ? 1 : 0));
}

void VXUserDefault::setIntegerForKey(const char* pKey, int value) { removeLegacyEntry(pKey, m_store->setInteger(pKey, value)); }

void VXUserDefault::setStringForKey(const char* pKey, const std::string& value) {
    removeLegacyEntry(pKey, m_store->setText(pKey, value));
}

bool VXUserDefault::getDataForKey(const char* pKey, std::string* data) {
    return data && m_store->getText(pKey, data);
}

void VXUserDefault::setDataForKey(const char* pKey, const std::string& data) {
    removeLegacyEntry(pKey, m_store->setText(pKey, data));
}

void VXUserDefault::removeObjectForKey(const char* pKey) { removeLegacyEntry(pKey, m_store->remove(pKey)); }

void VXUserDefault::removeLegacyEntry(const char* pKey, bool saved) {
    if (!pKey) return;
    XMLElement* node = legacyEntry(pKey);
    const bool inFile = node || m_legacyDropped.count(pKey);
    if (node) dropLegacyEntry(node);
    // A value set by the game must not lose to the file's older one after a crash: once it is in
    // the store, the file loses the entry at once.
    if (inFile && saved) {
        m_store->flush();
        saveLegacyFile();
    }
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
        // Deleted only once what left it is safely in the store.
        if (m_legacyDropped.empty() || (m_store->flush() && saveLegacyFile())) {
            std::remove(m_sFilePath.c_str());
            m_legacy.reset();
        }
        return nullptr;
    }
    for (; node; node = node->NextSiblingElement()) {
        if (std::strcmp(node->Name(), pKey) == 0) return node;
    }
    return nullptr;
}

void VXUserDefault::dropLegacyEntry(XMLElement* node) {
    m_legacyDropped.insert(node->Name());
    node->Parent()->DeleteChild(node);
}

bool VXUserDefault::saveLegacyFile() {
    if (m_legacyDropped.empty()) return true;
    // Only once the values that left the file are in the store and on the disk: a crash before
    // then brings back the file's values rather than nothing. A store kept in memory never
    // changes the file.
    if (!m_legacy || !m_store->isPersistent() || m_store->waitingCount() != 0 || !m_store->flush()) return false;
    tinyxml2::XMLPrinter printer(nullptr, false);
    m_legacy->Print(&printer);
    if (!vxWriteFileAtomically(m_sFilePath, printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1))) return false;
    m_legacyDropped.clear();
    return true;
}

NS_VX_END
