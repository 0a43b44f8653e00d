// One log per test binary that probes append "name.call" entries to, so a test can check the
// order in which the engine calls them. Fixtures clear it around each test.
#ifndef VEXA_TESTS_KIT_VXEVENTLOG_H
#define VEXA_TESTS_KIT_VXEVENTLOG_H

#include <string>
#include <vector>

namespace vexa {
namespace testkit {

inline std::vector<std::string>& events() {
    static std::vector<std::string> entries;
    return entries;
}

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_KIT_VXEVENTLOG_H
