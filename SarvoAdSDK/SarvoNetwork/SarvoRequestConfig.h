// Where the ad server is, how to log in and how long a request may take. All are settings: the
// shell sets the real server and login (the defaults name no real server); the password is
// never logged.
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

    /** Seconds a request may take (the base request's time-out). */
    double requestTimeout() const { return m_requestTimeout; }
    void setRequestTimeout(double seconds) { m_requestTimeout = seconds; }
    static constexpr double kDefaultRequestTimeout = 20;

    static const char* const kDefaultBaseUrl;
    static const char* const kDefaultLogin;

private:
    SarvoRequestConfig();
    std::string m_baseUrl;
    std::string m_login;
    double m_requestTimeout = kDefaultRequestTimeout;
};

#endif  // SARVO_SARVONETWORK_SARVOREQUESTCONFIG_H
