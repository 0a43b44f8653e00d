// The redeem-code exchange: the redeem page of the statistics server, the input alert its link
// opens, the exchange request with its reply, and the progress overlay; also the video SDK's
// delegate (a rewarded video closing). One instance, created on first use. Main thread.
#ifndef TAMBER_PUBLIC_PAYUTILS_H
#define TAMBER_PUBLIC_PAYUTILS_H

#include <string>
#include <vector>

/** Opens the redeem page of the statistics server; without a server set, shows the
 *  connection-failed alert instead. */
void showExchangeWindow();
/** Shows the redeem-code input alert. */
void showExchangeInputWindow();
/** The same as showExchangeInputWindow (the page's link calls this one). */
void showPayUtilsExchangeWindow();

class PayUtils {
public:
    /** One award of a redeem reply: kind as credited by the mode screen and amount. */
    struct Award {
        int kind;
        int amount;
    };

    static PayUtils* getInstance();

    static void showExchangeWindow();
    static void showExchangeInputWindow();
    /** Hides any overlay, then shows an indeterminate one with the text. */
    static void showHub(const std::string& text);
    static void hideHub();

    /** The input alert's button: only "兑换" with a non-empty code sends the exchange. */
    void alertClickedButton(const std::string& buttonTitle, const std::string& text);
    /** An exchange reply as read, before anything is shown or credited. */
    struct ExchangeReply {
        enum Outcome { kConnectionFailed, kEmpty, kNotJSON, kAccepted, kRefused, kOther };
        Outcome outcome = kEmpty;
        std::string error;          // why the connection failed
        std::string text;           // the reply as received
        std::string status;         // its "status" member, as text ("" when it has none)
        std::vector<Award> awards;  // accepted: the awards in order
        std::string note;           // accepted: the text shown
    };
    /** Reads the exchange reply, on any thread: `data` empty when none came, `error` set when
     *  the connection failed; `source` (the server's address) names it in the log when it is
     *  not JSON. */
    static ExchangeReply readExchangeReply(const std::string& data, const std::string& error,
                                           const std::string& source = "the statistics server");
    /** The reply's outcome, on the main thread: shows its alert, fills the award lists and runs
     *  the redeem success callback when accepted, and hides the overlay. */
    void handleExchangeReply(const ExchangeReply& reply);
    /** Both steps at once. */
    void handleExchangeReply(const std::string& data, const std::string& error) {
        handleExchangeReply(readExchangeReply(data, error));
    }

    /** The most items a redeem can mean. */
    static constexpr size_t kMaxAwards = 64;
    /** Parses the awards string: items separated by "|", each a two-character kind and a decimal
     *  amount; unknown kinds and items shorter than two characters are skipped. The items past
     *  the first kMaxAwards are ignored, with a line. */
    static std::vector<Award> parseAwards(const std::string& code);
    /** The exchange request's JSON body. */
    static std::string exchangeBody(const std::string& code);

    /** The video SDK's closing report: "1" in completedView means watched to the end. */
    void videoDidClose(const std::string& completedView, bool clicked);

private:
    PayUtils() = default;
};

#endif  // TAMBER_PUBLIC_PAYUTILS_H
