// The one application object of the process. The game's application delegate derives from it;
// the shell constructs the delegate after creating the GL view and calls run() once.
#ifndef VEXA_PLATFORM_VXAPPLICATION_H
#define VEXA_PLATFORM_VXAPPLICATION_H

#include "platform/VXApplicationProtocol.h"

NS_VX_BEGIN

class VXApplication : public VXApplicationProtocol {
public:
    /** Registers the object as the shared application; a second live one stops the process. */
    VXApplication();
    virtual ~VXApplication();

    /** The registered application; calling it while none exists stops the process. */
    static VXApplication* sharedApplication();
    /** The registered application, or null (for platform code that may run without one). */
    static VXApplication* sharedApplicationIfAny() { return sm_pSharedApplication; }

    /** Calls applicationDidFinishLaunching once. When that succeeds, starts the frame driver
     *  and runs the main run loop until the application ends (the director is purged or the
     *  loop is stopped), then returns 0. When launching fails, no main loop is started and the
     *  result is 1. */
    int run();

    /** Hands the interval to the frame driver (VXDirectorCaller). The director's startAnimation
     *  calls it with every interval it applies. */
    virtual void setAnimationInterval(double interval);
    /** The first preferred language mapped onto vxLanguageType; unknown or missing gives English. */
    virtual vxLanguageType getCurrentLanguage();
    /** Always kTargetPhone on the desktop: it has no tablet idiom. */
    virtual vxTargetPlatform getTargetPlatform();

    /** The language for a locale identifier such as "pt_BR.UTF-8", "zh-Hans" or "sv". */
    static vxLanguageType languageForLocale(const char* locale);

protected:
    static VXApplication* sm_pSharedApplication;
};

NS_VX_END

#endif  // VEXA_PLATFORM_VXAPPLICATION_H
