// The saved preferences as a launch finds them on disk: a database file and its write-ahead log,
// whatever a crash, a bad disk or another program left there. The input is a 4-byte
// little-endian length, that many bytes of database, and the log after them. The page scan (also
// with a page that cannot be read) and the header read (the store's mark) take the pair directly,
// then the store opens it as the game does at start-up (SQLite's checks, the rescue, the damaged
// copy moved aside) and reads a value back.
#include <dirent.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "FuzzEnv.h"
#include "platform/linux/preferences/VXPreferencesRescue.h"
#include "platform/linux/preferences/VXPreferencesStore.h"

namespace {

std::string folder() {
    const std::string dir = vexa::fuzz::FuzzEnv::get().cachesDir() + "/prefs/";
    ::mkdir(dir.c_str(), 0700);
    return dir;
}

// The store leaves moved-aside copies beside the file: each input starts from an empty folder.
void empty(const std::string& dir) {
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") std::remove((dir + name).c_str());
        }
        ::closedir(d);
    }
}

void write(const std::string& path, const std::string& bytes) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string input(const std::string& db, const std::string& wal) {
    const uint32_t n = static_cast<uint32_t>(db.size());
    std::string out;
    for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xff);
    return out + db + wal;
}

}  // namespace

VX_FUZZ_RUN(preferences) {
    if (size < 4) return 0;
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(data[i]) << (8 * i);
    const char* bytes = reinterpret_cast<const char*>(data) + 4;
    const size_t rest = size - 4;
    const std::string db(bytes, n < rest ? n : rest);
    const std::string wal(bytes + db.size(), rest - db.size());

    for (const auto& row : vexa::VXPreferencesRescue::scan(db, wal)) {
        vexa::fuzz::touch(row.key.data(), row.key.size());
        vexa::fuzz::touch(row.text.data(), row.text.size());
    }
    // The same with a bad sector somewhere in the file, as a failing disk reads it.
    size_t lost = 0;
    const uint64_t at = db.size() / 3 / 512 * 512;
    vexa::VXPreferencesRescue::scan(db, wal, {{at, at + 512}}, &lost);
    vexa::fuzz::touch(&lost, sizeof lost);
    // The store's mark, with the log read a part at a time as from the disk.
    std::string part;
    const std::string header = vexa::VXPreferencesRescue::header(db, [&](uint64_t at, size_t n) -> const unsigned char* {
        if (at > wal.size() || wal.size() - at < n) return nullptr;
        part.assign(wal, static_cast<size_t>(at), n);
        return reinterpret_cast<const unsigned char*>(part.data());
    });
    vexa::fuzz::touch(header.data(), header.size());

    const std::string dir = folder();
    empty(dir);
    const std::string path = dir + "UserDefault.sqlite";
    write(path, db);
    if (!wal.empty()) write(path + "-wal", wal);
    {
        vexa::VXPreferencesStore store(path);
        int64_t gold = 0;
        store.getInteger("GoldNumber", &gold);
        std::string text;
        store.getText("sarvo_ad_data", &text);
        vexa::fuzz::touch(text.data(), text.size());
    }
    empty(dir);
    return 0;
}

VX_FUZZ_SEEDS(preferences) {
    const std::string dir = folder();
    empty(dir);
    const std::string path = dir + "UserDefault.sqlite";
    {
        vexa::VXPreferencesStore store(path);
        store.setInteger("GoldNumber", 1250);
        store.setInteger("Level1StarNum", 3);
        store.setText("sarvo_ad_data", std::string(5000, 'a'));  // spills onto overflow pages
        store.flush();
    }
    seeds->push_back({"closed-store", input(read(path), "")});

    // A process killed with commits still in its log and none checkpointed.
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                     "UPDATE prefs SET value = 77 WHERE key = 'GoldNumber';"
                     "INSERT INTO prefs VALUES('FromTheLog', 'yes');",
                     nullptr, nullptr, nullptr) == SQLITE_OK) {
        seeds->push_back({"store-with-log", input(read(path), read(path + "-wal"))});
    }
    sqlite3_close(db);
    empty(dir);
}
