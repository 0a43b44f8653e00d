// An environment variable set (or unset) for one scope, its old value put back after.
#ifndef VEXA_TESTS_KIT_VXSCOPEDENV_H
#define VEXA_TESTS_KIT_VXSCOPEDENV_H

#include <cstdlib>
#include <memory>
#include <string>

namespace vexa {
namespace testkit {

class ScopedEnv {
public:
    /** Sets `name` to `value`, or unsets it when `value` is null. */
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old.reset(new std::string(old));
        set(value);
    }
    ~ScopedEnv() { set(m_old ? m_old->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const char* value) {
        if (value) {
            setenv(m_name.c_str(), value, 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }

    std::string m_name;
    std::unique_ptr<std::string> m_old;
};

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_KIT_VXSCOPEDENV_H
