// A file-utilities subclass over the real file system that records every existence test and
// stands in as the shared instance while it lives.
#ifndef VEXA_TESTS_SUPPORT_TESTFILEUTILS_H
#define VEXA_TESTS_SUPPORT_TESTFILEUTILS_H

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "platform/VXFileUtils.h"

class TestFileUtils : public vexa::VXFileUtils {
public:
    explicit TestFileUtils(const std::string& defaultRoot = "") {
        m_strDefaultResRootPath = defaultRoot;
        init();
        m_previous = s_sharedFileUtils;
        s_sharedFileUtils = this;
    }
    ~TestFileUtils() override {
        if (s_sharedFileUtils == this) s_sharedFileUtils = m_previous;
        ++destroyed;
    }

    std::string getWritablePath() override { return "/tmp/"; }

    bool isFileExist(const std::string& path) override {
        probes.push_back(path);
        struct stat info;
        return !path.empty() && stat(path.c_str(), &info) == 0;
    }

    // Property lists come from the test: one prepared dictionary per full path.
    vexa::VXDictionary* createVXDictionaryWithContentsOfFile(const std::string& path) override;
    std::map<std::string, vexa::VXDictionary*> plists;

    size_t cachedEntries() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_fullPathCache.size();
    }

    using vexa::VXFileUtils::getFullPathForDirectoryAndFilename;
    using vexa::VXFileUtils::getNewFilename;
    using vexa::VXFileUtils::getPathForFilename;

    std::vector<std::string> probes;
    static int destroyed;

private:
    vexa::VXFileUtils* m_previous = nullptr;
};

#endif  // VEXA_TESTS_SUPPORT_TESTFILEUTILS_H
