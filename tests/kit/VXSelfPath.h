// Where the running test binary is, for the programs and files the build puts beside it.
#ifndef VEXA_TESTS_KIT_VXSELFPATH_H
#define VEXA_TESTS_KIT_VXSELFPATH_H

#include <unistd.h>

#include <climits>
#include <string>

namespace vexa {
namespace testkit {

/** The running binary's full path ("" when it cannot be read). */
inline std::string selfPath() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

/** `name` in the running binary's folder. */
inline std::string besideSelf(const std::string& name) {
    const std::string self = selfPath();
    return self.substr(0, self.rfind('/') + 1) + name;
}

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_KIT_VXSELFPATH_H
