// A small object for tests: records its destruction and can be copied.
#ifndef VEXA_TESTS_PROBE_H
#define VEXA_TESTS_PROBE_H

#include <string>
#include <vector>

#include "vexa.h"

namespace vexa {
namespace testprobe {

/** Names of probes in the order they were destroyed. */
inline std::vector<std::string>& deaths() {
    static std::vector<std::string> log;
    return log;
}

class Probe : public VXObject {
public:
    explicit Probe(const std::string& name) : name(name) {}
    ~Probe() override { deaths().push_back(name); }

    static Probe* create(const std::string& name) {
        Probe* p = new Probe(name);
        p->autorelease();
        return p;
    }

    VXObject* copyWithZone(VXZone*) override { return new Probe(name + "'"); }

    std::string name;
};

/** An object whose class cannot be copied. */
class Plain : public VXObject {};

/** Starts each test with a fresh pool manager and no recorded deaths; drains everything after. */
class PoolScope {
public:
    PoolScope() {
        VXPoolManager::purgePoolManager();
        deaths().clear();
    }
    ~PoolScope() { VXPoolManager::purgePoolManager(); }
};

}  // namespace testprobe
}  // namespace vexa

#endif  // VEXA_TESTS_PROBE_H
