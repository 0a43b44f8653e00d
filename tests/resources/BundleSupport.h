// The generated resource bundle for the bundle tests: written once per test program into a
// temporary folder by the generator's library, in-process, with the list of what each family
// wrote.
#ifndef TAMBER_TESTS_RESOURCES_BUNDLESUPPORT_H
#define TAMBER_TESTS_RESOURCES_BUNDLESUPPORT_H

#include <memory>
#include <string>
#include <vector>

#include "ResBundle.h"
#include "ResFamilies.h"
#include "VXTempDirs.h"

namespace bundletest {

struct Generated {
    vexa::testkit::TempDirs dirs;
    std::unique_ptr<resgen::ResBundle> bundle;
    std::vector<std::string> emptyFamilies;  // families that wrote no file (not written yet)

    /** The bundle's folder, ending in "/". */
    std::string root() const { return bundle->root() + "/"; }
};

/** Writes a bundle into a fresh temporary folder, family by family. */
inline std::unique_ptr<Generated> generate() {
    std::unique_ptr<Generated> g(new Generated());
    g->bundle.reset(new resgen::ResBundle(g->dirs.root() + "generated"));
    for (const resgen::FamilyWriter& family : resgen::families()) {
        const size_t before = g->bundle->files().size();
        family.write(*g->bundle);
        if (g->bundle->files().size() == before) g->emptyFamilies.push_back(family.name);
    }
    return g;
}

/** The bundle every test of the program shares (written on first use). */
inline const Generated& shared() {
    static std::unique_ptr<Generated> g = generate();
    return *g;
}

}  // namespace bundletest

#endif  // TAMBER_TESTS_RESOURCES_BUNDLESUPPORT_H
