// MD5 digest (RFC 1321), for cache file names only: not for anything that needs security.
#ifndef SARVO_TOOLS_SARVOMD5_H
#define SARVO_TOOLS_SARVOMD5_H

#include <string>

class SarvoMD5 {
public:
    /** The 16 digest bytes of `bytes`. */
    static std::string digest(const std::string& bytes);
    /** The digest as 32 lower-case hexadecimal digits. */
    static std::string hexDigest(const std::string& bytes);
};

#endif  // SARVO_TOOLS_SARVOMD5_H
