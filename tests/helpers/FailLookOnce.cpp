// Preloaded into the program by tests (LD_PRELOAD): the first look (stat) at the path named by
// $VEXA_FAIL_LOOK_ONCE fails with an I/O error, as where the block holding a folder's inode cannot be
// read once; every later look, and every other path, goes to the system.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
bool failed = false;
}

extern "C" int stat(const char* path, struct stat* st) {
    static auto real = reinterpret_cast<int (*)(const char*, struct stat*)>(dlsym(RTLD_NEXT, "stat"));
    const char* once = std::getenv("VEXA_FAIL_LOOK_ONCE");
    if (!failed && once && std::strcmp(path, once) == 0) {
        failed = true;
        errno = EIO;
        return -1;
    }
    return real(path, st);
}
