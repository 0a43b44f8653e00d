// The user's language: the locale table and where the first preferred locale comes from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/VXApplication.h"
#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/VXLocaleLinux.h"

using namespace vexa;

// Each case maps a locale string to a language. The codes are matched before any '_', '-', '.' or
// '@' and without regard to case, as "PT-br" shows. A language outside the table ("sv"),
// "C.UTF-8", the empty string, a longer prefix ("zhx") and a partial code ("e") all give English.
TEST(Language, LocaleTable) {
    const struct {
        const char* locale;
        vxLanguageType language;
    } cases[] = {
        {"en", kLanguageEnglish},       {"zh-Hans", kLanguageChinese},  {"zh_CN.UTF-8", kLanguageChinese},
        {"fr_FR", kLanguageFrench},     {"it", kLanguageItalian},       {"de_DE@euro", kLanguageGerman},
        {"es-419", kLanguageSpanish},   {"nl_BE", kLanguageDutch},      {"ru_RU.KOI8-R", kLanguageRussian},
        {"ko", kLanguageKorean},        {"ja_JP", kLanguageJapanese},   {"hu", kLanguageHungarian},
        {"pt_BR.UTF-8", kLanguagePortuguese}, {"PT-br", kLanguagePortuguese}, {"ar_EG", kLanguageArabic},
        {"sv", kLanguageEnglish},       {"", kLanguageEnglish},         {"C.UTF-8", kLanguageEnglish},
        {"zhx", kLanguageEnglish},      {"e", kLanguageEnglish},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VXApplication::languageForLocale(c.locale), c.language) << c.locale;
    }
    // A null locale gives English too, so callers may pass a getenv result unchecked.
    EXPECT_EQ(VXApplication::languageForLocale(nullptr), kLanguageEnglish);
}

namespace {

// Clears the four locale variables and the shared launch option before each test, so every step
// starts with nothing set, then puts back what the process had.
class LanguageSource : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            // "\x01" marks a variable that was unset, which TearDown must tell apart from one set
            // to the empty string.
            m_saved.push_back(v ? std::string(v) : std::string("\x01"));
            unsetenv(name);
        }
        // The launch option belongs to a process-wide object, so it is saved and cleared here or
        // one test's setting would reach the next.
        m_savedOption = VXLaunchOptions::shared().language;
        VXLaunchOptions::shared().language.clear();
    }
    void TearDown() override {
        for (size_t i = 0; i < m_saved.size(); ++i) {
            if (m_saved[i] == "\x01") {
                unsetenv(kNames[i]);
            } else {
                setenv(kNames[i], m_saved[i].c_str(), 1);
            }
        }
        VXLaunchOptions::shared().language = m_savedOption;
    }
    // TearDown pairs each entry of m_saved with kNames by index, so the two must stay in the same
    // order.
    static constexpr const char* kNames[4] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::string> m_saved;
    std::string m_savedOption;
};

// A bare application whose callbacks do nothing, needed only so getCurrentLanguage can be called
// on an instance.
class Delegate : public VXApplication {
public:
    bool applicationDidFinishLaunching() override { return false; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

}  // namespace

TEST_F(LanguageSource, SettingThenLanguageListThenLocaleVariables) {
    Delegate app;
    EXPECT_EQ(vxPreferredLocale(), "");
    EXPECT_EQ(app.getCurrentLanguage(), kLanguageEnglish) << "nothing set";

    setenv("LANG", "pt_BR.UTF-8", 1);
    EXPECT_EQ(app.getCurrentLanguage(), kLanguagePortuguese);
    setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
    EXPECT_EQ(app.getCurrentLanguage(), kLanguageJapanese);
    // With LC_ALL set to "C", the lookup moves on to LC_MESSAGES, so the answer is still Japanese
    // rather than English.
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(app.getCurrentLanguage(), kLanguageJapanese) << "C names no language";
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    EXPECT_EQ(app.getCurrentLanguage(), kLanguageRussian);
    // The leading ':' gives an empty first entry, which is skipped. zh_TW then outranks LC_ALL's
    // Russian.
    setenv("LANGUAGE", ":zh_TW:en", 1);
    EXPECT_EQ(vxPreferredLocale(), "zh_TW") << "first non-empty entry of the list";
    EXPECT_EQ(app.getCurrentLanguage(), kLanguageChinese);

    // The program's setting wins even when its language is unknown: "sv_SE" gives English, not the
    // Chinese from LANGUAGE.
    VXLaunchOptions::shared().language = "sv_SE";
    EXPECT_EQ(app.getCurrentLanguage(), kLanguageEnglish) << "the program's setting wins, unknown gives English";
    VXLaunchOptions::shared().language = "ko";
    EXPECT_EQ(app.getCurrentLanguage(), kLanguageKorean);
    EXPECT_EQ(app.getTargetPlatform(), kTargetPhone);
}
