// Counts the GL calls engine code makes, by entry point, while it is installed. Calls still
// reach the driver, so drawing and read-back keep working.
#ifndef VEXA_TESTS_KIT_VXGLSPY_H
#define VEXA_TESTS_KIT_VXGLSPY_H

#include <map>
#include <string>
#include <vector>

namespace vexa {
namespace testkit {

class GLSpy {
public:
    GLSpy();   // installs itself into vexa::vxgl
    ~GLSpy();  // restores the driver table
    GLSpy(const GLSpy&) = delete;
    GLSpy& operator=(const GLSpy&) = delete;

    /** Calls of `name` ("DrawElements", "glDrawElements" also accepted) since the last reset. */
    int count(const std::string& name) const;
    /** Every call in order, by name without the "gl" prefix. */
    const std::vector<std::string>& calls() const { return m_calls; }
    int total() const { return static_cast<int>(m_calls.size()); }
    void reset();

    static void record(const char* name);

private:
    std::map<std::string, int> m_counts;
    std::vector<std::string> m_calls;
};

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_KIT_VXGLSPY_H
