// Work run on a thread with a stack of a chosen size, as the engine's threads have them: a reader
// proven on the stack it really runs on (or a smaller one) cannot overflow it in the game.
#ifndef VEXA_TESTS_KIT_VXSTACKTHREAD_H
#define VEXA_TESTS_KIT_VXSTACKTHREAD_H

#include <cstddef>
#include <functional>

namespace vexa {
namespace testkit {

/** The stack of a thread made without attributes (std::thread), as the HTTP transport's
 *  workers and the skeleton loader get it. */
size_t defaultThreadStack();
/** The main thread's stack: the process's soft stack limit. */
size_t mainThreadStack();

/** Runs `work` on a new thread with a stack of `bytes` and waits for it to end. False when no
 *  such thread could be made. */
bool runOnStack(size_t bytes, const std::function<void()>& work);

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_KIT_VXSTACKTHREAD_H
