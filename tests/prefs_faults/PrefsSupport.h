// Helpers of the preferences fault tests: stores of known values, their files, and what a store
// holds of them.
#ifndef VEXA_TESTS_PREFS_FAULTS_PREFSSUPPORT_H
#define VEXA_TESTS_PREFS_FAULTS_PREFSSUPPORT_H

#include <sys/stat.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/preferences/VXPreferencesStore.h"

namespace prefstest {

// A value as the tests compare it: "i:<number>" or "t:<text>".
typedef std::map<std::string, std::string> Values;

std::string integer(int64_t v);
std::string text(const std::string& t);

/** Stores `value` ("i:…" or "t:…") under `key`; what the store's set returned. */
bool put(vexa::VXPreferencesStore* store, const std::string& key, const std::string& value);

/** What `store` holds under each of `keys` (missing ones left out). */
Values held(vexa::VXPreferencesStore* store, const std::vector<std::string>& keys);

std::vector<std::string> keysOf(const Values& values);

/** A returning player's values: integers under game-like keys and one long text that spills
 *  onto overflow pages. */
Values playerValues(int count);

/** Writes `values` into a new store at `path` and closes it (checkpointed, no log left). */
void writeStore(const std::string& path, const Values& values);

/** Names in `folder` that hold `part`. */
std::vector<std::string> namesIn(const std::string& folder, const std::string& part);
/** Names in `folder` that hold ".corrupt-": files moved aside (".rescued" added once they gave their values). */
std::vector<std::string> asideNames(const std::string& folder);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
/** Whether anything, a link that leads nowhere too, is at `file`. */
inline bool exists(const std::string& file) {
    struct stat st;
    return ::lstat(file.c_str(), &st) == 0;
}

/** Log lines as one text, a line each. */
std::string joined(const std::vector<std::string>& lines);
/** Whether any of `lines` holds `text` (or the lines together, for a text over several). */
bool contains(const std::vector<std::string>& lines, const std::string& text);

/** Runs `body` on another thread; false when it has not returned after `seconds` (it is then
 *  left running: the test has failed anyway). */
bool returnsWithin(double seconds, std::function<void()> body);

/** Lines of standard output written by `body`: the log's ("Vexa: ..."), and any other line, which
 *  can only be the rest of a log message that ran over several lines. */
std::vector<std::string> logLinesOf(std::function<void()> body);

}  // namespace prefstest

#endif  // VEXA_TESTS_PREFS_FAULTS_PREFSSUPPORT_H
