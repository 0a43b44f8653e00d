// Reports to the maker's statistics server: the launch and the start and end of each level, as
// fire-and-forget GET requests whose answers are not read; the level report also feeds the
// analytics SDK's level events. The server's address is a deployment setting: without one, no
// request is sent (the analytics events still are). Main thread.
#ifndef TAMBER_PUBLIC_STATUTILS_H
#define TAMBER_PUBLIC_STATUTILS_H

#include <map>
#include <string>

class StatUtils {
public:
    /** The port of the statistics server when the address names none. */
    static const int kDefaultPort = 6866;

    /** The server: "host", "host:port" or a base address with scheme ("http://host:port").
     *  Empty switches the reports off. */
    static void setServerAddress(const std::string& address);
    /** "http://host:port" without a trailing "/", or "" when no server is set. */
    static std::string serverBase();

    /** The query common to the launch report and the redeem requests: uuid, os_version,
     *  game_version, device_name, game, channel, appid; values percent-escaped. */
    static std::string commonQuery();
    /** The full launch and level report addresses ("" when no server is set). */
    static std::string startUrl();
    static std::string passUrl(const std::map<std::string, std::string>& info);

    /** Sends the launch report (the argument is not read). */
    static void start(void* unused);
    /** Sends the level report of {"pass_level", "status", "star_num"} and reports the level
     *  event to the analytics SDK: status "0" started, "1" with star "0" failed, "1" otherwise
     *  finished. */
    static void pass(const std::map<std::string, std::string>& info);

    static std::string getClientVersion();
    /** The entry under `key`, or "" when there is none. */
    static std::string getNotNullString(const std::map<std::string, std::string>& info, const std::string& key);
    /** The text typed into an alert's field, logged. */
    static std::string getTextString(const std::string& text);
};

/** The run's door to the level report: entering (status 0) or leaving (status 1) a level. */
void pass(bool isEnter, int level, int star);

#endif  // TAMBER_PUBLIC_STATUTILS_H
