// What the engine asks of the application object: the game's start-up and life-cycle handlers,
// the frame interval, the user's language and the kind of device.
#ifndef VEXA_PLATFORM_VXAPPLICATIONPROTOCOL_H
#define VEXA_PLATFORM_VXAPPLICATIONPROTOCOL_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** The user's language as the application reports it; any language not listed is English. */
typedef enum LanguageType {
    kLanguageEnglish = 0,
    kLanguageChinese,
    kLanguageFrench,
    kLanguageItalian,
    kLanguageGerman,
    kLanguageSpanish,
    kLanguageDutch,
    kLanguageRussian,
    kLanguageKorean,
    kLanguageJapanese,
    kLanguageHungarian,
    kLanguagePortuguese,
    kLanguageArabic,
} vxLanguageType;

/** The kind of device the application runs on. */
typedef enum TargetPlatform {
    kTargetPhone = 4,
    kTargetTablet = 5,
} vxTargetPlatform;

class VXApplicationProtocol {
public:
    virtual ~VXApplicationProtocol() {}

    /** The game's start-up: director, design size, first scene. False when it failed. */
    virtual bool applicationDidFinishLaunching() = 0;
    /** The application has moved to the background (window unfocused or minimised). */
    virtual void applicationDidEnterBackground() = 0;
    /** The application is coming back to the foreground. */
    virtual void applicationWillEnterForeground() = 0;
    /** Seconds between frames of the frame driver. */
    virtual void setAnimationInterval(double interval) = 0;
    virtual vxLanguageType getCurrentLanguage() = 0;
    virtual vxTargetPlatform getTargetPlatform() = 0;
};

NS_VX_END

#endif  // VEXA_PLATFORM_VXAPPLICATIONPROTOCOL_H
