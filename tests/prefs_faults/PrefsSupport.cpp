/*
 * Test helpers for the preferences store. Values are tagged strings, "i:" for integers and "t:"
 * for texts: put writes one through the matching setter, and held reads one back into the same
 * form. playerValues builds a fixed set of integers plus one long text, and writeStore commits
 * them all in a single flush. The file and folder helpers read, write and list names. logLinesOf
 * turns captured standard output into lines for joined and contains to search, and returnsWithin
 * bounds a body's run time on a worker thread.
 */
#include "PrefsSupport.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

namespace prefstest {

std::string integer(int64_t v) { return "i:" + std::to_string(v); }
std::string text(const std::string& t) { return "t:" + t; }

bool put(vexa::VXPreferencesStore* store, const std::string& key, const std::string& value) {
    // Any value not tagged "i:" is stored as text; substr(2) drops the two-character tag in both
    // cases.
    if (value.compare(0, 2, "i:") == 0) return store->setInteger(key.c_str(), std::stoll(value.substr(2)));
    return store->setText(key.c_str(), value.substr(2));
}

Values held(vexa::VXPreferencesStore* store, const std::vector<std::string>& keys) {
    Values out;
    for (const std::string& key : keys) {
        std::string t;
        // getText decides whether a key is present; a key it fails on is left out of the result.
        if (!store->getText(key.c_str(), &t)) continue;
        int64_t n = 0;
        // A text such as "42" that reads back as integer 42 matches to_string(42) and becomes
        // "i:42"; "abc" does not match and stays "t:abc".
        store->getInteger(key.c_str(), &n);
        // A text that reads back as its own number is told apart by what it was written as.
        out[key] = t == std::to_string(n) ? integer(n) : text(t);
    }
    return out;
}

std::vector<std::string> keysOf(const Values& values) {
    std::vector<std::string> keys;
    for (const auto& v : values) keys.push_back(v.first);
    return keys;
}

Values playerValues(int count) {
    Values values;
    static const char* const kPatterns[] = {"Level%dStarNum", "Level%dActive", "Pet%d_Attribute_3", "AppearCount%d",
                                            "Mission%dProgress"};
    for (int i = 0; i < count; ++i) {
        char key[64];
        // i cycles through the five patterns, and i / 5 + 1 numbers each pattern from 1: i = 7
        // picks pattern 2 with number 2, giving "Pet2_Attribute_3".
        std::snprintf(key, sizeof key, kPatterns[i % 5], i / 5 + 1);
        // Spreads values across [-50000, 50002]: i = 1 gives 7919 - 50000 = -42081.
        values[key] = integer(int64_t(i) * 7919 % 100003 - 50000);
    }
    std::string ads;
    // Entries are appended until the text reaches 9000 bytes; the last entry keeps its trailing
    // comma.
    for (int i = 0; ads.size() < 9000; ++i) ads += "{\"id\":" + std::to_string(i) + ",\"url\":\"http://ad/" + std::to_string(i * 31) + "\"},";
    values["sarvo_ad_data"] = text("[" + ads + "]");
    values["GoldNumber"] = integer(123456);
    return values;
}

void writeStore(const std::string& path, const Values& values) {
    vexa::VXPreferencesStore store(path);
    ASSERT_TRUE(store.isPersistent());
    // In one commit: the integers wait for the flush, the texts are few.
    for (const auto& v : values) {
        if (v.second.compare(0, 2, "i:") == 0) {
            store.deferInteger(v.first.c_str(), std::stoll(v.second.substr(2)));
        } else {
            ASSERT_TRUE(put(&store, v.first, v.second)) << v.first;
        }
    }
    ASSERT_TRUE(store.flush());
}

std::vector<std::string> namesIn(const std::string& folder, const std::string& part) {
    std::vector<std::string> names;
    // A folder that cannot be opened yields an empty list; names come in readdir's order,
    // unsorted.
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.find(part) != std::string::npos) names.push_back(name);
        }
        closedir(d);
    }
    return names;
}

std::vector<std::string> asideNames(const std::string& folder) { return namesIn(folder, ".corrupt-"); }

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

bool contains(const std::vector<std::string>& lines, const std::string& text) {
    return joined(lines).find(text) != std::string::npos;
}

bool returnsWithin(double seconds, std::function<void()> body) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread worker([done, body] {
        body();
        done->set_value();
    });
    // On timeout the detached worker keeps running, holding its own copies of done and body.
    if (finished.wait_for(std::chrono::duration<double>(seconds)) != std::future_status::ready) {
        worker.detach();
        return false;
    }
    // Joined, never left to end alone: a thread still ending holds the allocator's locks now and
    // then, and a child a later fork makes would wait on them for ever.
    worker.join();
    return true;
}

std::vector<std::string> logLinesOf(std::function<void()> body) {
    ::testing::internal::CaptureStdout();
    body();
    const std::string out = ::testing::internal::GetCapturedStdout();
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        // Blank lines are dropped, so an empty output gives an empty list.
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

}  // namespace prefstest
