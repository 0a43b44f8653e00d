// What every fuzz entry point shares: private folders the engine reads from and writes to, the
// input put where the game would find it, a headless GL context for readers that make nodes,
// and the per-input clean-up. Used the same way by the libFuzzer drivers and the replay test.
#ifndef VEXA_FUZZ_FUZZENV_H
#define VEXA_FUZZ_FUZZENV_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vexa {
namespace fuzz {

/** Small valid inputs a target starts from (made at run time, never stored). */
struct Seed {
    std::string name;
    std::string bytes;
};
typedef std::vector<Seed> Seeds;

class FuzzEnv {
public:
    /** The process's environment, made on first use: a fresh folder holding bundle/, data/ and
     *  caches/, named to the launch options, with the file utilities made again over it. */
    static FuzzEnv& get();

    /** Writes the input as `name` in the bundle folder; returns its full path. */
    std::string put(const std::string& name, const uint8_t* data, size_t size) const;
    std::string put(const std::string& name, const std::string& bytes) const;
    /** Full path of a name in the bundle folder. */
    std::string bundlePath(const std::string& name) const { return m_bundle + name; }
    const std::string& cachesDir() const { return m_caches; }

    /** Makes the tests' headless GL context current (created once) with the GPU information
     *  gathered. Without one the reader cannot run: that is a fault of the run (see fault), and
     *  the result is false. */
    bool needGL();

    /** Runs `work` on a thread with the stack the engine's worker threads get (the HTTP
     *  transport's, the skeleton loader's), as readers of server replies run. */
    static void onWorkerStack(const std::function<void()>& work);

    /** Notes that the last input showed a fault no sanitizer sees (a reader that did not run,
     *  an object left alive); the driver stops on it, the replay test fails. */
    static void fault(const std::string& what);
    /** The faults noted since the last call. */
    static std::vector<std::string> takeFaults();

    /** Releases what the last input left in the autorelease pool. */
    static void drainPool();

private:
    FuzzEnv();
    ~FuzzEnv() = delete;

    std::string m_root;
    std::string m_bundle;
    std::string m_caches;
    bool m_glReady = false;
};

/** Reads the first and last of `size` bytes a reader handed out, so that a buffer shorter than
 *  it says shows under the sanitizers. */
inline void touch(const void* data, size_t size) {
    if (!data || size == 0) return;
    const volatile unsigned char* bytes = static_cast<const unsigned char*>(data);
    (void)bytes[0];
    (void)bytes[size - 1];
}

}  // namespace fuzz
}  // namespace vexa

/** One target: `vxFuzzRun_NAME` takes an input, `vxFuzzSeeds_NAME` adds its seeds. */
#define VX_FUZZ_PASTE2(a, b) a##b
#define VX_FUZZ_PASTE(a, b) VX_FUZZ_PASTE2(a, b)
#define VX_FUZZ_RUN(NAME) int VX_FUZZ_PASTE(vxFuzzRun_, NAME)(const uint8_t* data, size_t size)
#define VX_FUZZ_SEEDS(NAME) void VX_FUZZ_PASTE(vxFuzzSeeds_, NAME)(::vexa::fuzz::Seeds* seeds)

#endif  // VEXA_FUZZ_FUZZENV_H
