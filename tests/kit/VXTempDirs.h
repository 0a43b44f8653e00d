// A fresh bundle / documents / caches folder set per test, removed afterwards.
#ifndef VEXA_TESTS_KIT_VXTEMPDIRS_H
#define VEXA_TESTS_KIT_VXTEMPDIRS_H

#include <gtest/gtest.h>

#include <string>

namespace vexa {
namespace testkit {

class TempDirs {
public:
    TempDirs();
    ~TempDirs();
    TempDirs(const TempDirs&) = delete;
    TempDirs& operator=(const TempDirs&) = delete;

    /** Each ends in "/". */
    const std::string& root() const { return m_root; }
    const std::string& bundle() const { return m_bundle; }
    const std::string& documents() const { return m_documents; }
    const std::string& caches() const { return m_caches; }

    /** Writes `bytes` to root()+`relativePath`, creating folders; returns the full path. */
    std::string write(const std::string& relativePath, const std::string& bytes) const;
    /** Reads a whole file ("" when missing). */
    static std::string read(const std::string& path);
    /** Creates a folder (and its parents) under root(); returns its full path with "/". */
    std::string mkdirs(const std::string& relativePath) const;

private:
    std::string m_root, m_bundle, m_documents, m_caches;
};

/** Test base owning a TempDirs as `dirs`. */
class TempDirTest : public ::testing::Test {
protected:
    TempDirs dirs;
};

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_KIT_VXTEMPDIRS_H
