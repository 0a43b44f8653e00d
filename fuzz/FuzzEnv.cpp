/*
 * Sets up, once per process, a temporary folder tree that the engine is pointed at through the
 * launch options, and removes it at exit. Inputs are written into its bundle folder, and the GL
 * context is made current when first needed. Work can be handed to one long-lived thread while the
 * caller blocks. Faults gather in a process-wide list that the driver empties after each input.
 */
#include "FuzzEnv.h"

#include <ftw.h>
#include <pthread.h>
#include <sys/stat.h>

#include <cstdio>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "VXConfiguration.h"
#include "foundation/VXAutoreleasePool.h"
#include "platform/VXCommon.h"
#include "platform/VXFileUtils.h"
#include "platform/VXGL.h"
#include "platform/linux/VXGLSurface.h"
#include "platform/linux/VXLaunchOptions.h"
#include "VXStackThread.h"
#include "VXTestGL.h"

namespace vexa {
namespace fuzz {

namespace {

std::string s_root;  // removed with everything in it when the process ends
std::vector<std::string> s_faults;

// The callback for nftw. A nonzero result from remove stops the walk, so an entry that cannot be
// removed leaves the entries after it in place.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }

void removeRoot() {
    // FTW_DEPTH visits each folder's contents before the folder itself, so remove finds every
    // folder already empty. FTW_PHYS keeps the walk from following symbolic links out of the root.
    if (!s_root.empty()) nftw(s_root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace

FuzzEnv& FuzzEnv::get() {
    static FuzzEnv* env = new FuzzEnv();  // kept for the process: entry points run until exit
    return *env;
}

FuzzEnv::FuzzEnv() {
    const char* tmp = std::getenv("TMPDIR");
    // With TMPDIR unset or empty the pattern is /tmp/vexa-fuzz-XXXXXX. mkdtemp rewrites the six X
    // in place, which is why a writable, NUL-terminated copy is made next.
    std::string pattern = std::string((tmp && *tmp) ? tmp : "/tmp") + "/vexa-fuzz-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        std::perror("vexa-fuzz: mkdtemp");
        std::abort();
    }
    m_root = std::string(buf.data()) + "/";
    // Kept at namespace level because an atexit handler takes no arguments, and removeRoot needs
    // the path.
    s_root = m_root;
    std::atexit(removeRoot);
    m_bundle = m_root + "bundle/";
    m_caches = m_root + "caches/";
    mkdir(m_bundle.c_str(), 0755);
    mkdir((m_root + "data").c_str(), 0755);
    mkdir(m_caches.c_str(), 0755);

    VXLaunchOptions& options = VXLaunchOptions::shared();
    options.headless = true;
    options.bundleDir = m_bundle;
    options.dataDir = m_root + "data/";
    options.cacheDir = m_caches;
    std::string error;
    options.createFolders(&error);
    VXFileUtils::purgeFileUtils();
}

std::string FuzzEnv::put(const std::string& name, const uint8_t* data, size_t size) const {
    const std::string path = m_bundle + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::abort();
    }
    // An empty input never reaches fwrite, but fopen with "wb" has still created the file, so the
    // path names an empty file.
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

std::string FuzzEnv::put(const std::string& name, const std::string& bytes) const {
    return put(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool FuzzEnv::needGL() {
    // Setup runs until it first succeeds. A failure leaves m_glReady false, so the next input
    // tries again and notes another fault.
    if (!m_glReady) {
        VXGLSurface* surface = testkit::glSurface();
        if (!surface || !surface->makeCurrent()) {
            fault("no headless GL context (" + testkit::glError() + "): the reader did not run");
            return false;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, surface->getDefaultFramebuffer());
        glViewport(0, 0, surface->getWidth(), surface->getHeight());
        VXConfiguration::sharedConfiguration()->gatherGPUInfo();
        m_glReady = true;
    }
    return true;
}

namespace {

// One thread for the whole process, with the stack a thread gets by default (as the engine's
// workers do), running one piece of work at a time while the caller waits: a thread made per
// input would cost more than most readers.
class StackWorker {
public:
    bool run(const std::function<void()>& work) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The thread is started on the first call only. If that fails, m_ready stays false and
        // every later call returns false without trying again.
        if (!m_started) {
            m_started = true;
            m_ready = start();
        }
        if (!m_ready) return false;
        // Only a pointer to the caller's function is stored. It stays valid because run does not
        // return until the worker has cleared it.
        m_work = &work;
        m_wake.notify_all();
        // One condition variable serves both directions. notify_all wakes the worker, and this
        // wait ends only once the worker has run the work and set m_work back to null.
        m_wake.wait(lock, [this] { return m_work == nullptr; });
        return true;
    }

private:
    bool start() {
        pthread_attr_t attr;
        if (pthread_attr_init(&attr) != 0) return false;
        pthread_t thread;
        const bool made = pthread_attr_setstacksize(&attr, testkit::defaultThreadStack()) == 0 &&
                          pthread_create(&thread, &attr, loop, this) == 0;
        pthread_attr_destroy(&attr);
        if (made) pthread_detach(thread);
        return made;
    }
    static void* loop(void* self) {
        StackWorker* worker = static_cast<StackWorker*>(self);
        std::unique_lock<std::mutex> lock(worker->m_mutex);
        for (;;) {
            // The worker holds m_mutex while the work runs, so a second caller of run blocks at
            // its lock until the current work is finished.
            worker->m_wake.wait(lock, [worker] { return worker->m_work != nullptr; });
            (*worker->m_work)();
            worker->m_work = nullptr;
            worker->m_wake.notify_all();
        }
        return nullptr;
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    const std::function<void()>* m_work = nullptr;
    bool m_started = false;
    bool m_ready = false;
};

}  // namespace

void FuzzEnv::onWorkerStack(const std::function<void()>& work) {
    static StackWorker* worker = new StackWorker();  // kept for the process, as its thread
    if (!worker->run(work)) fault("no thread could be made for the reader");
}

void FuzzEnv::fault(const std::string& what) { s_faults.push_back(what); }

std::vector<std::string> FuzzEnv::takeFaults() {
    std::vector<std::string> faults;
    faults.swap(s_faults);
    return faults;
}

void FuzzEnv::drainPool() { VXPoolManager::sharedPoolManager()->pop(); }

}  // namespace fuzz
}  // namespace vexa
