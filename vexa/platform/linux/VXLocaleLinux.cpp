/*
 * Picks the first preferred locale: the --language launch option, else the first LANGUAGE entry
 * naming a language, else LC_ALL, LC_MESSAGES, then LANG, skipping values like "C" or "POSIX"; the
 * language code is cut from a locale by hand.
 */
#include "platform/linux/VXLocaleLinux.h"

#include <cstdlib>
#include <cstring>

#include "platform/linux/VXLaunchOptions.h"

NS_VX_BEGIN

namespace {

// A locale that names no language.
bool namesLanguage(const std::string& locale) {
    const std::string code = vxLanguageCodeOfLocale(locale);
    // An empty code also covers locales starting with a separator, such as "_US".
    return !code.empty() && code != "c" && code != "posix";
}

}  // namespace

std::string vxPreferredLocale() {
    const std::string& setting = VXLaunchOptions::shared().language;
    if (namesLanguage(setting)) return setting;
    if (const char* list = std::getenv("LANGUAGE")) {
        // A colon-separated list in order of preference; empty entries are skipped.
        for (const char* p = list; *p;) {
            const char* end = std::strchr(p, ':');
            // For LANGUAGE "C:pt_BR", "C" is skipped and "pt_BR" is returned whole.
            const std::string entry(p, end ? static_cast<size_t>(end - p) : std::strlen(p));
            if (namesLanguage(entry)) return entry;
            if (!end) break;
            p = end + 1;
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && namesLanguage(value)) return value;
    }
    return std::string();
}

std::string vxLanguageCodeOfLocale(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        // Only ASCII capitals are lowered, independent of the current C locale: "PT_br" gives
        // "pt".
        code += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return code;
}

NS_VX_END
