// The redeem page's controller: decides, for every address the page wants to load, whether it
// loads or is the page's link to the redeem-code input. The page itself is shown by the
// platform (PlatformServices::openWebPage).
#ifndef TAMBER_PUBLIC_WEBVIEWCONTROLLER_H
#define TAMBER_PUBLIC_WEBVIEWCONTROLLER_H

#include <string>

class WebViewController {
public:
    /** The navigation hook: "objc://openExchangeWindow" opens the redeem-code input and is not
     *  loaded (false); every other address loads (true). */
    static bool shouldStartLoad(const std::string& absoluteUrl);
    /** The text with the reserved characters of an address percent-escaped (UTF-8). */
    static std::string urlEncodeUsingEncoding(const std::string& src);
};

#endif  // TAMBER_PUBLIC_WEBVIEWCONTROLLER_H
