// Running programs from a test: the test program's own path, programs built beside it, and a
// shell command line's exit status and output.
#ifndef VEXA_TESTS_KIT_VXCOMMANDRUN_H
#define VEXA_TESTS_KIT_VXCOMMANDRUN_H

#include <cstddef>
#include <string>

namespace vexa {
namespace testkit {

/** The running test program's full path ("" when it cannot be read). */
std::string selfPath();

/** A program built into the same folder as the running test program. */
std::string besideSelf(const std::string& name);

/** `s` in single quotes for a shell command line. */
std::string quoted(const std::string& s);

/** Runs a shell command line with its standard error joined to its output; gives its exit
 *  status (-1 when it did not exit) and appends what it printed to `output`. */
int runCommand(const std::string& command, std::string* output);

/** Whether the shell finds `program`. */
bool onPath(const std::string& program);

/** How many times `part` stands in `text` (a program's output), overlaps counted. */
size_t countIn(const std::string& text, const std::string& part);

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_KIT_VXCOMMANDRUN_H
