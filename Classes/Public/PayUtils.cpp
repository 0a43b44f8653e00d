/*
 * Runs the redeem-code flow and the rewarded-video close callback. showExchangeInputWindow shows
 * an alert with a text field, and the chosen button and text go to alertClickedButton. That method
 * posts the code as JSON to the statistics server through HttpClient while a progress hub shows.
 * readExchangeReply parses the reply on the request's worker into an ExchangeReply.
 * handleExchangeReply then shows the matching alert on the main thread, copies awards into Tools'
 * lists, calls payWithSucceed on success and hides the hub. showExchangeWindow instead opens the
 * server's redeem page.
 */
#include "Public/PayUtils.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "Public/AdBridge.h"
#include "Public/HttpClient.h"
#include "Public/PlatformServices.h"
#include "Public/RootViewController.h"
#include "Public/SarvoBridge.h"
#include "Public/StatUtils.h"
#include "Public/Tools.h"
#include "platform/VXCommon.h"
#include "support/VXJsonReader.h"

using vexa::VXLog;

namespace {

// The title of the input alert's second button; alertClickedButton matches titles against it, so
// both places must use this constant.
const char* const kExchangeButton = "兑换";

// Lets hideHub call hideProgress only when a hub is up, so hiding twice or with none shown does
// nothing.
bool s_hubShown = false;

void showMessage(const char* title, const std::string& message) {
    PlatformServices::Alert alert;
    alert.title = title;
    alert.message = message;
    alert.buttons = {"确定"};
    PlatformServices::shared()->showAlert(alert);
}

// Every way the server is out of reach ends in the same alert, a missing address included.
void showConnectionFailed() { showMessage("提示", "连接服务器失败"); }

// The decimal amount after the kind, read as far as it is a number (0 when it is none) and held
// to the int range.
int readAmount(const std::string& text) {
    // Reset so that an ERANGE left by an earlier call is not read as this one's overflow.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) return 0;
    // Overflow saturates: "99999999999" gives INT_MAX, "-99999999999" INT_MIN, "150x" 150 and
    // "abc" 0.
    if (errno == ERANGE || value > INT_MAX) return value < 0 ? INT_MIN : INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// A member as text: strings as they are, numbers in decimal; anything else is absent.
bool memberText(const rapidjson::Value& object, const char* name, std::string* out) {
    auto member = object.FindMember(name);
    if (member == object.MemberEnd()) return false;
    const rapidjson::Value& value = member->value;
    // Doubles, booleans, null, arrays and objects count as absent and leave `out` untouched.
    if (value.IsString()) {
        out->assign(value.GetString(), value.GetStringLength());
    } else if (value.IsInt64()) {
        *out = std::to_string(value.GetInt64());
    } else {
        return false;
    }
    return true;
}

// The reply itself may carry codes and notes meant for this player only: its size and status
// are what a log needs.
void logReply(const PayUtils::ExchangeReply& reply) {
    VXLog("resultDict = %zu bytes, status \"%s\"", reply.text.size(), reply.status.c_str());
}

}  // namespace

// Free entry points; two of the three names open the code input, not the page.
void showExchangeWindow() { PayUtils::showExchangeWindow(); }
void showExchangeInputWindow() { PayUtils::showExchangeInputWindow(); }
void showPayUtilsExchangeWindow() { PayUtils::showExchangeInputWindow(); }

PayUtils* PayUtils::getInstance() {
    static PayUtils instance;
    return &instance;
}

void PayUtils::showExchangeWindow() {
    const std::string base = StatUtils::serverBase();
    if (base.empty()) {
        // The page, and the code input its link opens, lead only to the server: say so at once.
        VXLog("PayUtils: no statistics server set; the redeem page is not opened");
        showConnectionFailed();
        return;
    }
    const std::string url = base + "/source/duihuan/index.php?" + StatUtils::commonQuery();
    VXLog("url is:%s", url.c_str());
    PlatformServices::shared()->openWebPage(url);
}

void PayUtils::showExchangeInputWindow() {
    PlatformServices::Alert alert;
    alert.title = "请输入兑换码";
    alert.buttons = {"取消", kExchangeButton};
    alert.textField = true;
    // A copy of the titles maps the pressed index to its title; an index outside them does
    // nothing.
    alert.onButton = [buttons = alert.buttons](int index, const std::string& text) {
        if (index < 0 || index >= static_cast<int>(buttons.size())) return;
        PayUtils::getInstance()->alertClickedButton(buttons[index], text);
    };
    PlatformServices::shared()->showAlert(alert);
}

void PayUtils::showHub(const std::string& text) {
    // Hides any hub already up first, so at most one progress view stands.
    hideHub();
    PlatformServices::shared()->showProgress(text);
    s_hubShown = true;
}

void PayUtils::hideHub() {
    if (!s_hubShown) return;
    s_hubShown = false;
    PlatformServices::shared()->hideProgress();
}

std::string PayUtils::exchangeBody(const std::string& code) {
    // Written by the JSON writer, so whatever the player typed stays inside its string.
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("awardCode");
    writer.String(code.c_str(), static_cast<rapidjson::SizeType>(code.size()));
    writer.Key("appid");
    writer.String(kSarvoAppId);
    writer.Key("channel");
    writer.String(kSarvoChannel);
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void PayUtils::alertClickedButton(const std::string& buttonTitle, const std::string& text) {
    if (buttonTitle != kExchangeButton) return;
    // A code that is empty after getTextString sends nothing and shows nothing.
    const std::string code = StatUtils::getTextString(text);
    if (code.empty()) return;
    const std::string base = StatUtils::serverBase();
    if (base.empty()) {
        VXLog("PayUtils: no statistics server set; the code is not sent");
        showConnectionFailed();
        return;
    }
    showHub("兑换中");
    HttpClient::Request request;
    request.method = "POST";
    request.url = base + "/randNum.php?" + StatUtils::commonQuery();
    request.headers.push_back("Content-Type: application/json");
    request.body = exchangeBody(code);
    // The reply is read on the request's worker; only the outcome comes to the main thread.
    auto reply = std::make_shared<ExchangeReply>();
    HttpClient::shared()->send(
        request, [reply](const HttpClient::Response&) { PayUtils::getInstance()->handleExchangeReply(*reply); },
        [reply, source = base + "/randNum.php"](const HttpClient::Response& response) {
            *reply = readExchangeReply(response.data, response.error, source);
        });
}

std::vector<PayUtils::Award> PayUtils::parseAwards(const std::string& code) {
    std::vector<Award> awards;
    size_t start = 0, items = 0;
    // `<=` also visits the empty text after a trailing '|'. "02100|05|0330" gives gold 100,
    // shields 0 (no digits) and diamonds 30.
    while (start <= code.size()) {
        size_t end = code.find('|', start);
        if (end == std::string::npos) end = code.size();
        const size_t length = end - start;
        // Only items of two or more characters count. Once kMaxAwards have been counted, the next
        // such item and all after it are only counted for the log, and reading stops.
        if (length >= 2 && items == kMaxAwards) {
            // Past what a redeem can mean: counted for the line, never read (a reply of
            // megabytes would otherwise cost a frame).
            size_t ignored = 0;
            for (size_t at = start; at <= code.size();) {
                size_t next = code.find('|', at);
                if (next == std::string::npos) next = code.size();
                if (next - at >= 2) ++ignored;
                at = next + 1;
            }
            VXLog("PayUtils: the redeem reply lists %zu more items than the %zu a redeem can mean; they are ignored",
                  ignored, kMaxAwards);
            break;
        }
        const std::string item = code.substr(start, length);
        start = end + 1;
        // Items shorter than two characters are skipped without counting towards the limit.
        if (item.size() < 2) continue;
        ++items;
        const std::string kindText = item.substr(0, 2);
        const std::string amountText = item.substr(2);
        VXLog("type:%s, num:%s", kindText.c_str(), amountText.c_str());
        int kind;
        if (kindText == "02") {
            kind = 1;  // gold
        } else if (kindText == "03") {
            kind = 2;  // diamonds
        } else if (kindText == "04" || kindText == "06") {
            kind = 5;  // revives
        } else if (kindText == "05") {
            kind = 3;  // shields
        } else {
            // Such items still count towards kMaxAwards, though they give no award.
            continue;  // "01" and unknown kinds
        }
        awards.push_back({kind, readAmount(amountText)});
    }
    return awards;
}

PayUtils::ExchangeReply PayUtils::readExchangeReply(const std::string& data, const std::string& error,
                                                     const std::string& source) {
    ExchangeReply reply;
    // Kept for its size in the logs, whatever the outcome.
    reply.text = data;
    // A transport error wins over any body that came with it.
    if (!error.empty()) {
        reply.outcome = ExchangeReply::kConnectionFailed;
        reply.error = error;
        return reply;
    }
    if (data.empty()) {
        reply.outcome = ExchangeReply::kEmpty;
        return reply;
    }
    rapidjson::Document json;
    if (!vexa::VXJsonReader::parse(&json, data.data(), data.size(), "PayUtils: the redeem reply from " + source) ||
        !json.IsObject()) {
        reply.outcome = ExchangeReply::kNotJSON;
        return reply;
    }
    std::string& status = reply.status;
    // An absent or non-text status leaves it empty, which ends as kOther. A number 1 reads as "1",
    // like the string.
    memberText(json, "status", &status);
    if (status == "1") {
        std::string code;
        memberText(json, "code", &code);
        memberText(json, "note", &reply.note);
        reply.awards = parseAwards(code);
        reply.outcome = ExchangeReply::kAccepted;
    } else {
        reply.outcome = status == "0" ? ExchangeReply::kRefused : ExchangeReply::kOther;
    }
    return reply;
}

void PayUtils::handleExchangeReply(const ExchangeReply& reply) {
    switch (reply.outcome) {
        case ExchangeReply::kConnectionFailed:
            VXLog("Error happened = %s", reply.error.c_str());
            showConnectionFailed();
            break;
        case ExchangeReply::kEmpty:
            showMessage("提示", "数据错误");
            break;
        case ExchangeReply::kNotJSON:
            VXLog("PayUtils: the redeem reply is not a JSON object (%zu bytes); nothing credited", reply.text.size());
            showMessage("兑换失败", "");
            break;
        case ExchangeReply::kAccepted:
            logReply(reply);
            // Both lists are rebuilt in step, so index i of each describes the same award.
            Tamber::Tools::mActivitiesType.clear();
            Tamber::Tools::priceNumber.clear();
            for (const Award& award : reply.awards) {
                Tamber::Tools::mActivitiesType.push_back(award.kind);
                Tamber::Tools::priceNumber.push_back(award.amount);
            }
            showMessage("兑换成功", reply.note);
            Tamber::Tools::payWithSucceed();
            break;
        case ExchangeReply::kRefused:
            logReply(reply);
            showMessage("兑换失败", "兑换码无效");
            break;
        // An unknown status is only logged; the player sees no alert, just the hub closing.
        case ExchangeReply::kOther:
            logReply(reply);
            break;
    }
    // Reached by every outcome, so the hub never stays up after a reply.
    hideHub();
}

void PayUtils::videoDidClose(const std::string& completedView, bool clicked) {
    if (clicked) VXLog("the rewarded video was tapped");
    // Only the exact text "1" counts as a watched video; anything else gives no reward.
    if (completedView != "1") {
        VXLog("not completed===================!");
        return;
    }
    runAdSucceedFun();
    // The notice comes after the reward has run, and only when the root controller reports a
    // reward.
    if (RootViewController::instance()->isReward()) showRewardNotice();
}
