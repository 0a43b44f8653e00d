// The ad server's text scrambler: outgoing texts are scrambled one way, replies the other way,
// each matching the server's counterpart. Also the strict Base64 both directions rely on.
#ifndef SARVO_TOOLS_PUBLICEXTENSIONS_H
#define SARVO_TOOLS_PUBLICEXTENSIONS_H

#include <cstdint>
#include <optional>
#include <string>

class PublicExtensions {
public:
    /** Outgoing: each UTF-8 byte rotated left by kEncryptRotation and XORed with kEncryptXor,
     *  the byte order reversed, then standard Base64 with padding. */
    static std::string encrypt(const std::string& text);
    /** Incoming: Base64 decoded (not Base64: no bytes, so empty text), the byte order reversed,
     *  each byte rotated left by kDecryptRotation and XORed with kDecryptXor. Nothing when the
     *  result is not valid UTF-8. */
    static std::optional<std::string> decrypt(const std::string& text);

    /** RFC 4648 with "=" padding and no line breaks. */
    static std::string base64Encode(const std::string& bytes);
    /** Strict: only the alphabet, a length that is a multiple of 4, padding only at the end.
     *  Nothing for any other text. */
    static std::optional<std::string> base64Decode(const std::string& text);

    static bool isValidUTF8(const std::string& bytes);

    // The server holds the same four numbers.
    static constexpr unsigned kEncryptRotation = 3;
    static constexpr uint8_t kEncryptXor = 0x5C;
    static constexpr unsigned kDecryptRotation = 5;
    static constexpr uint8_t kDecryptXor = 0x3A;
};

#endif  // SARVO_TOOLS_PUBLICEXTENSIONS_H
