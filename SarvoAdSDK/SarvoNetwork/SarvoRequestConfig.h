// Where the ad server is and how to log in. Both are settings: the shell sets the real values
// (the defaults name no real server); the password is never logged.
#ifndef SARVO_SARVONETWORK_SARVOREQUESTCONFIG_H
#define SARVO_SARVONETWORK_SARVOREQUESTCONFIG_H

#include <string>

class SarvoDataCacheProtocol;

class SarvoRequestConfig {
public:
    static SarvoRequestConfig* sharedInstance();

    /** Scheme and host (and port), without a final "/": the request paths are appended. */
    const std::string& baseUrl() const { return m_baseUrl; }
    void setBaseUrl(const std::string& url) { m_baseUrl = url; }

    /** HTTP Basic login: one number used as user name and password. */
    const std::string& loginName() const { return m_login; }
    const std::string& loginPassword() const { return m_login; }
    void setLogin(const std::string& login) { m_login = login; }

    SarvoDataCacheProtocol* dataCache();

    static const char* const kDefaultBaseUrl;
    static const char* const kDefaultLogin;

private:
    SarvoRequestConfig();
    std::string m_baseUrl;
    std::string m_login;
};

#endif  // SARVO_SARVONETWORK_SARVOREQUESTCONFIG_H
