// A system at its limit of threads, as the calling thread sees it: while a refusal lives, every
// thread that thread starts fails to start (pthread_create answers EAGAIN, as past the process
// limit; std::thread throws std::system_error), and nothing else changes for other threads. A test
// binary that uses this must not define pthread_create itself.
#ifndef VEXA_TESTS_KIT_VXTHREADREFUSAL_H
#define VEXA_TESTS_KIT_VXTHREADREFUSAL_H

namespace vexa {
namespace testkit {

class ThreadRefusal {
public:
    ThreadRefusal();
    ~ThreadRefusal();
    ThreadRefusal(const ThreadRefusal&) = delete;
    ThreadRefusal& operator=(const ThreadRefusal&) = delete;

    /** Starts refused so far in this process, by any refusal. */
    static int refused();
};

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_KIT_VXTHREADREFUSAL_H
