/*
 * Parses the text form of a bitmap-font file, line by line, into a glyph hash table keyed by
 * character id and a kerning hash table keyed by a packed character pair, plus the line height,
 * padding and page image path. Configurations are cached by file name in one process-wide
 * dictionary. create runs initWithFNTfile, which purges both tables and keeps the character set
 * that parseConfigFile returns. parseConfigFile sends each line to a parse method chosen by the
 * line's leading words, and those methods read key=value pairs through the helpers in the
 * anonymous namespace. A line with a missing or bad key is logged and skipped, and only an
 * unreadable file fails the load. FNTConfigLoadFile creates the cache lazily, and
 * FNTConfigRemoveCache releases it.
 */
#include "label_nodes/VXBMFontConfiguration.h"

#include <uthash.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/VXDictionary.h"
#include "foundation/VXString.h"
#include "platform/VXCommon.h"
#include "platform/VXFileUtils.h"

NS_VX_BEGIN

struct _FontDefHashElement {
    // Holds the same value as fontDef.charID. uthash hashes these raw bytes, so fontDefinitionFor
    // must look up with an unsigned int of the same size.
    unsigned int key;
    vxBMFontDef fontDef;
    UT_hash_handle hh;
};

struct _KerningHashElement {
    int key;  // first character in the high 16 bits, second in the low 16
    int amount;
    UT_hash_handle hh;
};

namespace {

// Created by the first FNTConfigLoadFile call and released by FNTConfigRemoveCache. It maps each
// file name string to its parsed configuration.
VXDictionary* s_pConfigurations = nullptr;

// Only the low 16 bits of each code take part. Example: first 0x41 and second 0x56 give the key
// 0x00410056.
int kerningKey(unsigned int first, unsigned int second) {
    return static_cast<int>(((first & 0xffffu) << 16) | (second & 0xffffu));
}

// The text of a key's value: from after the key (its first occurrence in the line) up to the
// next space or the end of the line. False when the line lacks the key.
bool keyValue(const std::string& line, const char* key, std::string* value) {
    // Example: for the line "char id=65 x=3" and the key "id=", the value is "65".
    const size_t pos = line.find(key);
    if (pos == std::string::npos) return false;
    const size_t start = pos + std::strlen(key);
    // When no space follows, end is npos and substr takes the rest of the line. With CRLF line
    // endings the last value keeps its '\r', but the numeric readers stop at that character.
    const size_t end = line.find(' ', start);
    *value = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return true;
}

// A leading decimal integer of the text, clamped into [lo, hi]. False without digits.
bool parseInteger(const char* text, long long lo, long long hi, long long* out, const char** rest = nullptr) {
    char* end = nullptr;
    // On overflow strtoll returns LLONG_MIN or LLONG_MAX, and the clamp below then brings that
    // value into [lo, hi].
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    // No digits were consumed (an empty value or text such as "abc"), so *out and *rest stay
    // untouched.
    if (end == text) return false;
    // Example: with the range [SHRT_MIN, SHRT_MAX], the text "40000" is stored as 32767.
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    *out = v;
    // rest points just past the digits, which lets parseInfoArguments step over a comma to the
    // next number.
    if (rest) *rest = end;
    return true;
}

bool readInt(const std::string& line, const char* key, long long lo, long long hi, long long* out) {
    std::string value;
    return keyValue(line, key, &value) && parseInteger(value.c_str(), lo, hi, out);
}

bool readFloat(const std::string& line, const char* key, float* out) {
    std::string value;
    if (!keyValue(line, key, &value)) return false;
    char* end = nullptr;
    const float v = std::strtof(value.c_str(), &end);
    // Rejects text with no number, and also "inf", "nan" or an overflow such as "1e50", which
    // strtof returns as infinity.
    if (end == value.c_str() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// When the prefix is longer than the line, compare uses only the line's remaining characters, so a
// short line fails to match without any out-of-range access.
bool startsWith(const std::string& line, const char* prefix) { return line.compare(0, std::strlen(prefix), prefix) == 0; }

}  // namespace

VXBMFontConfiguration::VXBMFontConfiguration()
    : m_pFontDefDictionary(nullptr),
      m_nCommonHeight(0),
      m_tPadding{0, 0, 0, 0},
      m_pKerningDictionary(nullptr),
      m_pCharacterSet(nullptr) {}

VXBMFontConfiguration::~VXBMFontConfiguration() {
    purgeFontDefDictionary();
    purgeKerningDictionary();
    m_sAtlasName.clear();
    delete m_pCharacterSet;
}

VXBMFontConfiguration* VXBMFontConfiguration::create(const char* fntFile) {
    VXBMFontConfiguration* ret = new VXBMFontConfiguration();
    if (ret->initWithFNTfile(fntFile)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool VXBMFontConfiguration::initWithFNTfile(const char* fntFile) {
    // Purging first lets init run again on a used object without keeping old glyphs. If the parse
    // fails, m_pCharacterSet ends up null and init returns false.
    purgeKerningDictionary();
    purgeFontDefDictionary();
    delete m_pCharacterSet;
    m_pCharacterSet = parseConfigFile(fntFile);
    return m_pCharacterSet != nullptr;
}

void VXBMFontConfiguration::purgeFontDefDictionary() {
    _FontDefHashElement *element, *tmp;
    // HASH_ITER keeps the next element in tmp, so the current one may be deleted during the walk.
    // Removing the last element leaves the head pointer null.
    HASH_ITER(hh, m_pFontDefDictionary, element, tmp) {
        HASH_DEL(m_pFontDefDictionary, element);
        delete element;
    }
}

void VXBMFontConfiguration::purgeKerningDictionary() {
    _KerningHashElement *element, *tmp;
    HASH_ITER(hh, m_pKerningDictionary, element, tmp) {
        HASH_DEL(m_pKerningDictionary, element);
        delete element;
    }
}

const vxBMFontDef* VXBMFontConfiguration::fontDefinitionFor(unsigned int charID) const {
    _FontDefHashElement* element = nullptr;
    // The key is the raw bytes of an unsigned int, matching the key field written in
    // parseCharacterDefinition.
    HASH_FIND(hh, m_pFontDefDictionary, &charID, sizeof(charID), element);
    return element ? &element->fontDef : nullptr;
}

bool VXBMFontConfiguration::hasCharacter(unsigned int charID) const {
    // A null set, left by a failed load, means no character is defined.
    return m_pCharacterSet && m_pCharacterSet->count(charID) != 0;
}

int VXBMFontConfiguration::kerningAmountForPair(unsigned short first, unsigned short second) const {
    // The table stays null when no kerning line was stored, so every pair gets 0.
    if (!m_pKerningDictionary) return 0;
    int key = kerningKey(first, second);
    _KerningHashElement* element = nullptr;
    HASH_FIND_INT(m_pKerningDictionary, &key, element);
    return element ? element->amount : 0;
}

std::set<unsigned int>* VXBMFontConfiguration::parseConfigFile(const char* fntFile) {
    if (!fntFile) return nullptr;
    const std::string fullPath = VXFileUtils::sharedFileUtils()->fullPathForFilename(fntFile);
    VXString* contents = VXString::createWithContentsOfFile(fullPath.c_str());
    if (!contents) {
        VXLog("VXBMFontConfiguration: cannot read %s", fntFile);
        return nullptr;
    }

    // Ownership passes to the caller. initWithFNTfile stores the set in m_pCharacterSet, and the
    // destructor deletes it.
    std::set<unsigned int>* validChars = new std::set<unsigned int>();
    const std::string& text = contents->m_sString;
    size_t start = 0;
    for (;;) {
        const size_t lf = text.find('\n', start);
        // Each line excludes its '\n'. A last line with no newline is still parsed, and an empty
        // line matches no prefix.
        const std::string line = text.substr(start, lf == std::string::npos ? std::string::npos : lf - start);

        // The order of tests matters: "chars c" also starts with "char", so it must be tested
        // before the bare "char" prefix to keep the count line from being read as a glyph.
        if (startsWith(line, "info face")) {
            parseInfoArguments(line);
        } else if (startsWith(line, "common lineHeight")) {
            parseCommonArguments(line);
        } else if (startsWith(line, "page id")) {
            parseImageFileName(line, fntFile);
        } else if (startsWith(line, "chars c")) {
            // The glyph count: the char lines themselves are what counts.
        } else if (startsWith(line, "char")) {
            parseCharacterDefinition(line, validChars);
        } else if (startsWith(line, "kerning first")) {
            parseKerningEntry(line);
        }

        // Stops after the segment that had no newline after it, so the whole text is read exactly
        // once.
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    return validChars;
}

void VXBMFontConfiguration::parseInfoArguments(const std::string& line) {
    std::string value;
    long long v[4];
    const char* p = nullptr;
    // When the key is missing, ok is false and value is empty, so the loop never runs and the
    // padding stays as it was.
    bool ok = keyValue(line, "padding=", &value);
    p = value.c_str();
    // Reads four integers separated by single commas. Any other separator or a missing number sets
    // ok to false, and no padding field is changed.
    for (int i = 0; ok && i < 4; ++i) {
        if (i > 0) {
            if (*p != ',') {
                ok = false;
                break;
            }
            ++p;
        }
        ok = parseInteger(p, INT_MIN, INT_MAX, &v[i], &p);
    }
    if (!ok) {
        VXLog("VXBMFontConfiguration: info line without a padding, skipped: %s", line.c_str());
        return;
    }
    // The file lists top, right, bottom, left.
    m_tPadding.top = static_cast<int>(v[0]);
    m_tPadding.right = static_cast<int>(v[1]);
    m_tPadding.bottom = static_cast<int>(v[2]);
    m_tPadding.left = static_cast<int>(v[3]);
}

void VXBMFontConfiguration::parseCommonArguments(const std::string& line) {
    long long height = 0;
    // The value is clamped to int, so a huge line height is stored as INT_MAX instead of wrapping
    // when it is cast.
    if (!readInt(line, "lineHeight=", INT_MIN, INT_MAX, &height)) {
        VXLog("VXBMFontConfiguration: common line without a line height, skipped: %s", line.c_str());
        return;
    }
    m_nCommonHeight = static_cast<int>(height);
}

void VXBMFontConfiguration::parseImageFileName(const std::string& line, const char* fntFile) {
    // The name is the text between the first two double quotes on the line, and it may be empty.
    const size_t open = line.find('"');
    const size_t close = open == std::string::npos ? std::string::npos : line.find('"', open + 1);
    if (close == std::string::npos) {
        VXLog("VXBMFontConfiguration: page line without a quoted file name, skipped: %s", line.c_str());
        return;
    }
    const std::string name = line.substr(open + 1, close - open - 1);
    // The name is resolved relative to the .fnt file's location. Each page line overwrites the
    // previous one, so the last page named is the one kept.
    m_sAtlasName = VXFileUtils::sharedFileUtils()->fullPathFromRelativeFile(name.c_str(), fntFile);
}

void VXBMFontConfiguration::parseCharacterDefinition(const std::string& line, std::set<unsigned int>* validChars) {
    long long id = 0, xOffset = 0, yOffset = 0, xAdvance = 0;
    float x = 0, y = 0, width = 0, height = 0;
    // id is clamped to [0, UINT_MAX], and the offsets and advance to the range of short, so the
    // casts below cannot wrap. All eight keys must be present and numeric, or nothing is stored.
    const bool ok = readInt(line, "id=", 0, UINT_MAX, &id) && readFloat(line, "x=", &x) &&
                    readFloat(line, "y=", &y) && readFloat(line, "width=", &width) &&
                    readFloat(line, "height=", &height) && readInt(line, "xoffset=", SHRT_MIN, SHRT_MAX, &xOffset) &&
                    readInt(line, "yoffset=", SHRT_MIN, SHRT_MAX, &yOffset) &&
                    readInt(line, "xadvance=", SHRT_MIN, SHRT_MAX, &xAdvance);
    if (!ok) {
        VXLog("VXBMFontConfiguration: char line with a missing or bad key, skipped: %s", line.c_str());
        return;
    }

    const unsigned int charID = static_cast<unsigned int>(id);
    _FontDefHashElement* element = new _FontDefHashElement();
    element->key = charID;
    element->fontDef.charID = charID;
    element->fontDef.rect = VXRect(x, y, width, height);
    element->fontDef.xOffset = static_cast<short>(xOffset);
    element->fontDef.yOffset = static_cast<short>(yOffset);
    element->fontDef.xAdvance = static_cast<short>(xAdvance);

    // A repeated id: the later line wins.
    _FontDefHashElement* replaced = nullptr;
    // HASH_REPLACE unlinks any element with an equal key and returns it in replaced, or null when
    // there is none.
    HASH_REPLACE(hh, m_pFontDefDictionary, key, sizeof(element->key), element, replaced);
    delete replaced;
    // A repeated id is already in the set, so inserting it again changes nothing.
    validChars->insert(charID);
}

void VXBMFontConfiguration::parseKerningEntry(const std::string& line) {
    long long first = 0, second = 0, amount = 0;
    // These values are only clamped to int here. kerningKey then keeps the low 16 bits of each
    // code, so kerningAmountForPair can find the pair through its unsigned short arguments.
    if (!readInt(line, "first=", INT_MIN, INT_MAX, &first) || !readInt(line, "second=", INT_MIN, INT_MAX, &second) ||
        !readInt(line, "amount=", INT_MIN, INT_MAX, &amount)) {
        VXLog("VXBMFontConfiguration: kerning line with a missing or bad key, skipped: %s", line.c_str());
        return;
    }
    _KerningHashElement* element = new _KerningHashElement();
    element->key = kerningKey(static_cast<unsigned int>(first), static_cast<unsigned int>(second));
    element->amount = static_cast<int>(amount);
    _KerningHashElement* replaced = nullptr;
    // A repeated pair replaces the earlier amount, so the last line for a pair wins.
    HASH_REPLACE_INT(m_pKerningDictionary, key, element, replaced);
    delete replaced;
}

VXBMFontConfiguration* FNTConfigLoadFile(const char* fntFile) {
    if (!fntFile) return nullptr;
    // The cache is created lazily, so FNTConfigRemoveCache can drop it and a later call builds a
    // new one.
    if (!s_pConfigurations) s_pConfigurations = new VXDictionary();

    // The lookup uses the exact string passed in, so two different paths to the same file are
    // cached as separate entries.
    VXBMFontConfiguration* config = static_cast<VXBMFontConfiguration*>(s_pConfigurations->objectForKey(fntFile));
    if (!config) {
        // When create fails, nothing is cached, so a later call reads the file again.
        config = VXBMFontConfiguration::create(fntFile);
        if (config) s_pConfigurations->setObject(config, fntFile);
    }
    return config;
}

void FNTConfigRemoveCache() {
    if (s_pConfigurations) {
        // The cached entries are removed first, then the dictionary is released and the pointer
        // set to null, which is the state FNTConfigLoadFile checks for.
        s_pConfigurations->removeAllObjects();
        VX_SAFE_RELEASE_NULL(s_pConfigurations);
    }
}

NS_VX_END
