// A cached reply file of the ad client, as a request finds it on disk before asking the server.
#include "FuzzEnv.h"
#include "SarvoNetwork/SarvoRequestDataCache.h"
#include "SarvoNetwork/SarvoResponseObject.h"

namespace {
const char* const kKey = "http://127.0.0.1/ga.php?k=v";
}

VX_FUZZ_RUN(request_cache) {
    SarvoRequestDataCache* cache = SarvoRequestDataCache::sharedInstance();
    const std::string path = cache->pathFromFileName(kKey);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    SarvoResponseObject reply;
    if (cache->objectForKey(kKey, &reply)) {
        volatile size_t length = reply.bytes.size();
        (void)length;
    }
    // A damaged entry is moved aside, as the game keeps it; here the copies would pile up.
    std::remove((path + ".damaged").c_str());
    return 0;
}

VX_FUZZ_SEEDS(request_cache) {
    // Entries as the cache writes them, read back.
    SarvoRequestDataCache* cache = SarvoRequestDataCache::sharedInstance();
    const std::string path = cache->pathFromFileName(kKey);
    const auto stored = [&](SarvoResponseObject::Kind kind, const std::string& body) {
        SarvoResponseObject value;
        value.kind = kind;
        value.bytes = body;
        cache->setObject(value, kKey);
        std::string bytes;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
            std::fclose(f);
        }
        return bytes;
    };
    seeds->push_back({"json", stored(SarvoResponseObject::kJSON, R"({"state":"success","data":[]})")});
    seeds->push_back({"bytes", stored(SarvoResponseObject::kBytes, "c2NyYW1ibGVk")});
    // Nesting far past any stack a recursive reader could use.
    seeds->push_back({"deep-json", stored(SarvoResponseObject::kJSON, R"({"data":)" + std::string(200000, '['))});
    std::remove(path.c_str());
}
