/*
 * Keeps the process's single VXApplication in a static pointer that the constructor sets and the
 * destructor clears, both checked by assertion. run calls the game's
 * applicationDidFinishLaunching, then starts the VXDirectorCaller's display link and blocks in the
 * main VXRunLoop. The frame interval is passed through to the same caller, and the language comes
 * from the preferred locale through a fixed code table.
 */
#include "platform/VXApplication.h"

#include <cstring>
#include <string>

#include "platform/VXCommon.h"
#include "platform/VXDirectorCaller.h"
#include "platform/VXPlatformAssert.h"
#include "platform/linux/VXLocaleLinux.h"
#include "platform/linux/VXRunLoop.h"

NS_VX_BEGIN

VXApplication* VXApplication::sm_pSharedApplication = nullptr;

VXApplication::VXApplication() {
    // A second live application would replace the registered pointer, so its construction stops
    // the process instead.
    VXPlatformAssert(!sm_pSharedApplication);
    sm_pSharedApplication = this;
}

VXApplication::~VXApplication() {
    VXPlatformAssert(this == sm_pSharedApplication);
    sm_pSharedApplication = nullptr;
}

VXApplication* VXApplication::sharedApplication() {
    VXPlatformAssert(sm_pSharedApplication);
    return sm_pSharedApplication;
}

int VXApplication::run() {
    if (!applicationDidFinishLaunching()) {
        VXLog("the application did not finish launching; no main loop is started");
        return 1;
    }
    VXDirectorCaller::sharedDirectorCaller()->startMainLoop();
    VXRunLoop::main().run();
    return 0;
}

void VXApplication::setAnimationInterval(double interval) {
    VXDirectorCaller::sharedDirectorCaller()->setAnimationInterval(interval);
}

vxLanguageType VXApplication::languageForLocale(const char* locale) {
    // The codes in the order they are compared; a code's index in vxLanguageType beside it.
    static const struct {
        const char* code;
        vxLanguageType language;
    } kCodes[] = {
        {"zh", kLanguageChinese}, {"en", kLanguageEnglish},   {"fr", kLanguageFrench},
        {"it", kLanguageItalian}, {"de", kLanguageGerman},    {"es", kLanguageSpanish},
        {"nl", kLanguageDutch},   {"ru", kLanguageRussian},   {"ko", kLanguageKorean},
        {"ja", kLanguageJapanese}, {"hu", kLanguageHungarian}, {"pt", kLanguagePortuguese},
        {"ar", kLanguageArabic},
    };
    if (!locale) return kLanguageEnglish;
    const std::string code = vxLanguageCodeOfLocale(locale);
    // Exact string comparison in table order, and the first match wins. A null locale or a code
    // found in no entry gives English, so the lookup itself never fails.
    for (const auto& entry : kCodes) {
        if (code == entry.code) return entry.language;
    }
    return kLanguageEnglish;
}

vxLanguageType VXApplication::getCurrentLanguage() { return languageForLocale(vxPreferredLocale().c_str()); }

vxTargetPlatform VXApplication::getTargetPlatform() { return kTargetPhone; }

NS_VX_END
