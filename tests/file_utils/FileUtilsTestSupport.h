// Shared by the file-utility tests: the platform's file utilities made over a fresh temporary
// bundle, and an autorelease pool of the test's own.
#ifndef VEXA_TESTS_FILE_UTILS_FILEUTILSTESTSUPPORT_H
#define VEXA_TESTS_FILE_UTILS_FILEUTILSTESTSUPPORT_H

#include "VXBundle.h"
#include "foundation/VXAutoreleasePool.h"
#include "platform/VXFileUtils.h"

class SharedFileUtilsTest : public vexa::testkit::BundleDirTest {
protected:
    void SetUp() override {
        files = vexa::VXFileUtils::sharedFileUtils();
        vexa::VXPoolManager::sharedPoolManager()->push();
    }
    void TearDown() override { vexa::VXPoolManager::sharedPoolManager()->pop(); }

    vexa::VXFileUtils* files = nullptr;
};

#endif  // VEXA_TESTS_FILE_UTILS_FILEUTILSTESTSUPPORT_H
