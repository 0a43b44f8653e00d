#include "support/user_default/VXUserDefault.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "platform/VXCommon.h"
#include "platform/VXFileReader.h"
#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/preferences/VXPreferencesStore.h"
#include "platform/linux/preferences/VXPreferencesVfs.h"
#include "platform/linux/VXRunLoop.h"

NS_VX_BEGIN

VXUserDefault* VXUserDefault::m_spUserDefault = nullptr;
std::string VXUserDefault::m_sFilePath;
bool VXUserDefault::m_sbIsFilePathInitialized = false;
VXUserDefault::RenameFunction VXUserDefault::m_sRename = nullptr;
size_t VXUserDefault::m_sWrites = 0;
const char* const VXUserDefault::kLegacyMovedKey = "__vexa_legacy_xml_moved";

namespace {

const char* const kLegacyFileName = "UserDefault.xml";
const char* const kKeptSuffix = ".migrated";

int clampToInt(long long v) {
    return v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : static_cast<int>(v));
}

std::string valuesText(size_t n) { return std::to_string(n) + (n == 1 ? " value" : " values"); }

// Whether the store's file has been read in this run and is open: only then may legacy values be
// laid over its rows, and the mark that they are in be set.
bool storeIsReadAndOpen(const VXPreferencesStore& store) {
    return store.state() == VXPreferencesStore::State::Read;
}

struct LegacyValue {
    std::string key;
    int value;
};

// The legacy file's values in document order (an entry without text gives none; of several
// entries of one key the first counts); false, logged, when the file cannot be read or parsed.
bool readLegacyFile(const std::string& path, std::vector<LegacyValue>* values) {
    // Through the one bounded reader: a caches folder is the user's (and its tools') to fill.
    unsigned long size = 0;
    std::string why;
    std::unique_ptr<unsigned char[]> bytes(VXFileReader::read(path, VXFileReader::kData, &size, nullptr, &why));
    if (!bytes) {
        VXLog("can not read xml file %s (%s): left as it is and not read in this run", path.c_str(),
              why.empty() ? "no such file" : why.c_str());
        return false;
    }
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    document.Parse(reinterpret_cast<const char*>(bytes.get()), size);
    const tinyxml2::XMLElement* root = document.Error() ? nullptr : document.RootElement();
    if (!root) {
        VXLog("read root node error: %s is no whole XML document; left as it is and not read", path.c_str());
        return false;
    }
    std::set<std::string> seen;
    for (const tinyxml2::XMLElement* entry = root->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
        const char* text = entry->GetText();
        if (!text || std::strcmp(entry->Name(), VXUserDefault::kLegacyMovedKey) == 0) continue;
        if (!seen.insert(entry->Name()).second) continue;
        // The old store wrote booleans as "true" and "false" and integers in decimal; anything
        // else reads as the number it starts with, or 0.
        const int value = std::strcmp(text, "true") == 0 ? 1 : clampToInt(std::strtoll(text, nullptr, 10));
        values->push_back(LegacyValue{entry->Name(), value});
    }
    return true;
}

}  // namespace

VXUserDefault::VXUserDefault() : m_store(new VXPreferencesStore(VXPreferencesStore::defaultPath())) {
    if (!isXMLFileExist()) {
        m_legacy = Legacy::Done;
        return;
    }
    advanceLegacy();
    // A store read only later in the run, or values that reach the disk only at a later burst:
    // looked at after the store's own source, when the burst is written and flushed.
    if (m_legacy != Legacy::Done) m_legacySource = VXRunLoop::main().addSource([this] { advanceLegacy(); });
}

VXUserDefault::~VXUserDefault() {
    if (m_legacySource) VXRunLoop::main().removeSource(m_legacySource);
    m_legacySource = 0;
    // The run's last chance to move the file; else the next launch takes it again.
    if (m_legacy == Legacy::Moving) advanceLegacy();
}

bool VXUserDefault::isStoreInUse() const { return m_store->state() == VXPreferencesStore::State::InUse; }

std::string VXUserDefault::getStoreFolder() const {
    const std::string& path = m_store->getPath();
    return path.empty() ? std::string() : VXPreferencesVfs::folderOf(path);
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
    const std::string caches = VXLaunchOptions::cachesFolder();
    m_sFilePath = caches.empty() ? std::string() : caches + "/" + kLegacyFileName;
    m_sbIsFilePathInitialized = true;
}

const std::string& VXUserDefault::getXMLFilePath() { return m_sFilePath; }

void VXUserDefault::setLegacyRename(RenameFunction rename) { m_sRename = rename; }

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

void VXUserDefault::advanceLegacy() {
    if (m_legacy == Legacy::Waiting) {
        if (!storeIsReadAndOpen(*m_store)) return;
        int64_t moved = 0;
        if (!isXMLFileExist()) {
            m_legacy = Legacy::Done;
        } else if (m_store->getInteger(kLegacyMovedKey, &moved)) {
            // Taken by an earlier run that could not move it: whatever it holds is older.
            moveLegacyAside();
            m_legacy = Legacy::Done;
        } else if (!migrateLegacyFile()) {
            m_legacy = Legacy::Done;
        } else {
            m_legacy = Legacy::Moving;
            m_store->flush();
        }
    }
    // Moved only once the mark and the values are on the disk: a crash or a full disk before
    // then leaves the file where it was, for the next launch to take again.
    if (m_legacy == Legacy::Moving && m_store->isPersistent() && m_store->waitingCount() == 0 && m_store->flush()) {
        moveLegacyAside();
        m_legacy = Legacy::Done;
    }
    if (m_legacy == Legacy::Done && m_legacySource) {
        VXRunLoop::main().removeSource(m_legacySource);
        m_legacySource = 0;
    }
}

bool VXUserDefault::migrateLegacyFile() {
    std::vector<LegacyValue> values;
    if (!readLegacyFile(m_sFilePath, &values)) return false;
    // Deferred together: one transaction with the mark, so a crash leaves all of them or none.
    for (const LegacyValue& v : values) m_store->deferInteger(v.key.c_str(), v.value);
    m_store->deferInteger(kLegacyMovedKey, 1);
    m_legacyCount = values.size();
    return true;
}

void VXUserDefault::moveLegacyAside() {
    std::string kept = m_sFilePath + kKeptSuffix;
    struct stat st;
    for (int n = 2; ::lstat(kept.c_str(), &st) == 0; ++n) kept = m_sFilePath + kKeptSuffix + "-" + std::to_string(n);
    const RenameFunction rename = m_sRename ? m_sRename : ::rename;
    const bool taken = m_legacy == Legacy::Moving;
    if (rename(m_sFilePath.c_str(), kept.c_str()) == 0) {
        if (taken) {
            VXLog("legacy preferences file %s: %s moved into the store; the file is kept as %s", m_sFilePath.c_str(),
                  valuesText(m_legacyCount).c_str(), kept.c_str());
        } else {
            VXLog("legacy preferences file %s, taken into the store by an earlier run, is kept as %s",
                  m_sFilePath.c_str(), kept.c_str());
        }
        return;
    }
    const std::string why = std::strerror(errno);
    const std::string what =
        taken ? "the store holds its " + valuesText(m_legacyCount) : std::string("the store took its values earlier");
    VXLog("legacy preferences file %s cannot be moved aside (%s): %s and alone is read from now on; the move is "
          "tried again at the next launch",
          m_sFilePath.c_str(), why.c_str(), what.c_str());
}

bool VXUserDefault::getBoolForKey(const char* pKey) { return getBoolForKey(pKey, false); }

int VXUserDefault::getIntegerForKey(const char* pKey) { return getIntegerForKey(pKey, 0); }

bool VXUserDefault::getBoolForKey(const char* pKey, bool defaultValue) {
    int64_t stored = 0;
    return m_store->getInteger(pKey, &stored) ? stored != 0 : defaultValue;
}

int VXUserDefault::getIntegerForKey(const char* pKey, int defaultValue) {
    int64_t stored = 0;
    return m_store->getInteger(pKey, &stored) ? clampToInt(stored) : defaultValue;
}

std::string VXUserDefault::getStringForKey(const char* pKey, const std::string& defaultValue) {
    std::string value;
    return m_store->getText(pKey, &value) ? value : defaultValue;
}

void VXUserDefault::setBoolForKey(const char* pKey, bool value) {
    ++m_sWrites;
    m_store->setInteger(pKey, value ? 1 : 0);
}

void VXUserDefault::setIntegerForKey(const char* pKey, int value) {
    ++m_sWrites;
    m_store->setInteger(pKey, value);
}

void VXUserDefault::setStringForKey(const char* pKey, const std::string& value) {
    ++m_sWrites;
    m_store->setText(pKey, value);
}

bool VXUserDefault::getDataForKey(const char* pKey, std::string* data) { return data && m_store->getText(pKey, data); }

void VXUserDefault::setDataForKey(const char* pKey, const std::string& data) {
    ++m_sWrites;
    m_store->setText(pKey, data);
}

void VXUserDefault::removeObjectForKey(const char* pKey) {
    ++m_sWrites;
    m_store->remove(pKey);
}

NS_VX_END
