// What the generated bundle shows a player to pay or to win is what the game's code takes or
// gives: every amount on a card, button, label or prize picture, read back from the written
// bundle (the layouts' texts, and the text painted into each picture as the generator records
// it), against the code's own tables. A figure shown for something the code reads from the
// bundle itself (the ready screen's prop prices, which it charges as their labels say) has no
// other source and is not listed.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "BundleSupport.h"
#include "Public/Amounts.h"
#include "ResGoods.h"
#include "VXTempDirs.h"

namespace {

/** An amount as the player reads it: a number and the words its unit may be printed as (none:
 *  a bare figure), or the name of a character given. */
struct Amount {
    int value = -1;
    std::vector<std::string> units;
    std::string name;
};

Amount figure(int value) { return Amount{value, {}, ""}; }
Amount amount(const std::string& key, int value) {
    if (key == "GoldNumber") return Amount{value, {"G"}, ""};
    if (key == "DiamondNumber") return Amount{value, {"\u25C6", "DIAMOND"}, ""};
    if (key == "LifeNumber") return Amount{value, {"LIVES", "\u2665"}, ""};
    if (key == "Sheild") return Amount{value, {"SHIELD"}, ""};
    if (key == "Sprilt") return Amount{value, {"SPRINT"}, ""};
    if (key == "DeadChange") return Amount{value, {"2ND LIFE"}, ""};
    if (key == "DeadSprilt") return Amount{value, {"DASH"}, ""};
    if (key == "Lollipop") return Amount{value, {"LOLLY"}, ""};
    ADD_FAILURE() << "no unit known for " << key;
    return figure(value);
}
Amount goods(const Amounts::Goods& g) {
    if (!g.unlock) return amount(g.key, g.amount);
    const std::string key = g.key;
    return Amount{-1, {}, resgen::heroName(std::stoi(key.substr(key.find('_') + 1)))};
}
Amount gold(int value) { return amount("GoldNumber", value); }
Amount diamonds(int value) { return amount("DiamondNumber", value); }
Amount lives(int value) { return amount("LifeNumber", value); }

// Reading the bundle.

const resgen::ResBundle& bundle() { return *bundletest::shared().bundle; }

std::string joined(const std::vector<std::string>& lines, size_t from = 0) {
    std::string text;
    for (size_t i = from; i < lines.size(); ++i) text += (text.empty() ? "" : "\n") + lines[i];
    return text;
}

std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

/** The widget at `path` of a layout: its first name anywhere in the tree (depth first, the
 *  `index`-th widget of that name), each later name a child of the one before. */
const rapidjson::Value* findWidget(const rapidjson::Value& node, const std::vector<std::string>& names, size_t at,
                                   int* index) {
    const rapidjson::Value& options = node["options"];
    if (options.HasMember("name") && names[at] == options["name"].GetString()) {
        if (at + 1 == names.size()) {
            if ((*index)-- == 0) return &node;
        } else if (node.HasMember("children")) {
            for (const rapidjson::Value& child : node["children"].GetArray()) {
                const rapidjson::Value& o = child["options"];
                if (o.HasMember("name") && names[at + 1] == o["name"].GetString()) {
                    if (const rapidjson::Value* found = findWidget(child, names, at + 1, index)) return found;
                }
            }
        }
    }
    if (at > 0 || !node.HasMember("children")) return nullptr;
    for (const rapidjson::Value& child : node["children"].GetArray()) {
        if (const rapidjson::Value* found = findWidget(child, names, 0, index)) return found;
    }
    return nullptr;
}

std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> names(1);
    for (char c : path) {
        if (c == '/')
            names.emplace_back();
        else
            names.back().push_back(c);
    }
    return names;
}

/** A layout of the bundle and the options of one of its widgets. */
struct LayoutWidget {
    rapidjson::Document file;
    const rapidjson::Value* options = nullptr;
};
bool readWidget(const std::string& layout, const std::string& path, int index, LayoutWidget* out) {
    const std::string text = vexa::testkit::TempDirs::read(bundletest::shared().root() + layout);
    out->file.Parse(text.c_str());
    if (out->file.HasParseError() || !out->file.HasMember("widgetTree")) {
        ADD_FAILURE() << layout << " does not read as a layout";
        return false;
    }
    const rapidjson::Value* node = findWidget(out->file["widgetTree"], split(path), 0, &index);
    if (!node) {
        ADD_FAILURE() << "no widget " << path << " in " << layout;
        return false;
    }
    out->options = &(*node)["options"];
    return true;
}

/** The text a label or digit label of a layout shows. */
std::function<std::string()> label(const std::string& layout, const std::string& path) {
    return [=] {
        LayoutWidget w;
        if (!readWidget(layout, path, 0, &w)) return std::string();
        const rapidjson::Value& o = *w.options;
        return std::string(o.HasMember("stringValue") ? o["stringValue"].GetString() : o["text"].GetString());
    };
}

std::string paintedText(const std::string& picture, size_t from) {
    const std::vector<std::string>* lines = bundle().paintedLines(picture);
    if (!lines) {
        ADD_FAILURE() << "the generator recorded no picture " << picture;
        return std::string();
    }
    return joined(*lines, from);
}

/** The text painted into the picture a layout's widget shows (from its line `from`: 1 leaves a
 *  card's title out). */
std::function<std::string()> picture(const std::string& layout, const std::string& path, size_t from = 0,
                                     int index = 0) {
    return [=] {
        LayoutWidget w;
        if (!readWidget(layout, path, index, &w)) return std::string();
        const rapidjson::Value& o = *w.options;
        const char* member = o.HasMember("normalData")            ? "normalData"
                             : o.HasMember("backGroundImageData") ? "backGroundImageData"
                                                                  : "fileNameData";
        if (!o.HasMember(member)) {
            ADD_FAILURE() << path << " of " << layout << " shows no picture";
            return std::string();
        }
        const std::string frame = o[member]["path"].GetString();
        for (const rapidjson::Value& sheet : w.file["textures"].GetArray()) {
            const std::string plist = folderOf(layout) + sheet.GetString();
            if (bundle().paintedLines(plist + "#" + frame)) return paintedText(plist + "#" + frame, from);
        }
        ADD_FAILURE() << "no sheet of " << layout << " holds the frame " << frame;
        return std::string();
    };
}

/** The text painted into a frame of a sheet, or into a picture file. */
std::function<std::string()> frame(const std::string& plist, const std::string& name) {
    return [=] { return paintedText(plist + "#" + name, 0); };
}
std::function<std::string()> file(const std::string& path) {
    return [=] { return paintedText(path, 0); };
}

bool startsWithWord(const std::string& text, size_t at, const std::string& word) {
    if (text.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[at + i])) != std::toupper(static_cast<unsigned char>(word[i]))) return false;
    }
    return true;
}

/** Every figure standing on its own in `text` ("2ND" is a word, not a figure), each checked
 *  against the amount expected in its place; empty when they agree. */
std::string disagreement(const std::string& text, const std::vector<Amount>& expected) {
    std::vector<const Amount*> figures;
    for (const Amount& a : expected) {
        if (a.value >= 0) figures.push_back(&a);
        if (!a.name.empty() && text.find(a.name) == std::string::npos) return "no " + a.name;
    }
    size_t n = 0;
    for (size_t i = 0; i < text.size();) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])) || (i > 0 && std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        if (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) {
            i = end;
            continue;
        }
        const std::string shown = text.substr(i, end - i);
        if (n == figures.size()) return "an amount shown that the code has not: " + shown;
        const Amount& want = *figures[n++];
        if (shown != std::to_string(want.value)) return "shows " + shown + " where the code has " + std::to_string(want.value);
        size_t unit = end;
        while (unit < text.size() && (text[unit] == ' ' || text[unit] == '\n')) ++unit;
        bool named = want.units.empty();
        for (const std::string& word : want.units) named = named || startsWithWord(text, unit, word);
        if (!named) return shown + " is not followed by its unit " + want.units[0];
        i = end;
    }
    if (n < figures.size()) return "does not show " + std::to_string(figures[n]->value);
    return std::string();
}

struct Shown {
    std::string where;                  // what a player looks at
    std::function<std::string()> read;  // its text, from the bundle
    std::vector<Amount> amounts;        // what the code takes or gives, as it reads there
};

std::vector<Shown> shownAmounts() {
    using namespace Amounts;
    const std::string role = "Interface/renwushengji.ExportJson", ready = "Interface/zhanqianbuji.ExportJson";
    const std::string lottery = "Interface/Lottery.ExportJson", world = "Interface/word.ExportJson";
    const std::string shop = "Interface/Supply.ExportJson", daily = "Interface/denglujiangli.ExportJson";
    const std::string online = "Interface/onLineWindow.ExportJson", carnival = "Interface/Carnival.ExportJson";
    const std::string lollipop = "Interface/Lollipop.ExportJson", sheet = "Textures/Textures_1.plist";
    const Unlock& merrow = kCharacterUnlock[Enumerate::kPlayerStyleMerrow - 1];
    std::vector<Shown> cases = {
        // The price label is the only figure on Merrow's button: the picture under it has none.
        {"Merrow's unlock price", label(role, "unLockBtn/unLockPrice"), {figure(merrow.price)}},
        {"Merrow's unlock button picture", frame(sheet, "unLock1"), {}},
        // A named exception to "what it shows is what it takes": the random prop's card shows the
        // draw's price alone, as the game's screen words it, while a draw then also charges the
        // drawn prop's listed price.
        {"ready screen's random prop: the draw alone, the drawn prop's price comes on top", picture(ready, "Image_random", 1),
         {gold(kRandomPropPrice)}},
        {"lottery's prize plate", picture(lottery, "Image_prizes"),
         {gold(kLotteryGoldPrize), diamonds(kLotteryDiamondPrize), lives(kLotteryLifePrize), gold(kLotteryGoldCost),
          diamonds(kLotteryDiamondCost)}},
        {"lottery's gold draw", picture(lottery, "goldBtn"), {gold(kLotteryGoldCost)}},
        {"lottery's diamond draw", picture(lottery, "diamondBtn"), {diamonds(kLotteryDiamondCost)}},
        {"lottery's life prize", frame(sheet, "lottery/lottery10.png"), {lives(kLotteryLifePrize)}},
        {"lottery's diamond prize", frame(sheet, "lottery/lottery11.png"), {diamonds(kLotteryDiamondPrize)}},
        {"lottery's gold prize", frame(sheet, "lottery/lottery12.png"), {gold(kLotteryGoldPrize)}},
        {"shop's free lives", picture(shop, "TiLiPanel/Box1"), {lives(kVideoLives)}},
        {"pet 1's points bonus", picture("Interface/pet.ExportJson", "PetInfo1", 1),
         {Amount{kPetPointsBonusPercent, {"%"}, ""}}},
        {"the run's diamond gift", picture("Interface/ZorvGift.ExportJson", "Image_2", 1), {goods(kDiamondGift)}},
        {"the run's gold gift", picture("Interface/PassGift.ExportJson", "Image_2", 1), {goods(kGoldGift)}},
    };
    for (int i = 1; i <= 4; ++i) {
        const Stake& s = kStakes[i - 1];
        const auto paid = [&](int v) { return s.isGold ? gold(v) : diamonds(v); };
        cases.push_back({"versus stake " + std::to_string(i), picture(world, "buy_panel" + std::to_string(i)),
                         {paid(s.cost), paid(s.prize)}});
    }
    for (int n = 2; n <= 4; ++n) {
        const Deal &l = kShopDeals[0][n - 2], &g = kShopDeals[1][n - 2];
        const std::string box = "/Box" + std::to_string(n);
        cases.push_back({"shop's lives box " + std::to_string(n), picture(shop, "TiLiPanel" + box), {lives(l.amount), diamonds(l.price)}});
        cases.push_back({"shop's gold box " + std::to_string(n), picture(shop, "JinBiPanel" + box), {gold(g.amount), diamonds(g.price)}});
        cases.push_back({"shop's lives bought " + std::to_string(n), frame(sheet, "shop/shop_" + std::to_string(15 + n) + ".png"),
                         {lives(l.amount)}});
        cases.push_back({"shop's gold bought " + std::to_string(n), frame(sheet, "shop/shop_" + std::to_string(18 + n) + ".png"),
                         {gold(g.amount)}});
    }
    for (int d = 1; d <= 9; ++d) {
        const std::string day = std::to_string(d);
        cases.push_back({"sign-in day " + day, picture(daily, "day" + day, 1), {goods(kSigninRewards[d - 1])}});
        cases.push_back({"sign-in prize " + day, frame(sheet, "denglujiangli/day" + day + ".png"), {goods(kSigninRewards[d - 1])}});
    }
    for (int n = 1; n <= 4; ++n) {
        const OnlineReward& r = kOnlineRewards[n - 1];
        std::vector<Amount> shown = {Amount{r.seconds / 60, {"MIN"}, ""}};
        for (const Goods& g : r.goods)
            if (g.key) shown.push_back(goods(g));
        cases.push_back({"online reward " + std::to_string(n), picture(online, "card" + std::to_string(n)), shown});
    }
    for (int d = 1; d <= 7; ++d) {
        const std::string day = std::to_string(d);
        cases.push_back({"carnival day " + day, picture(carnival, "d" + day, 1), {goods(kCarnivalRewards[d - 1])}});
        cases.push_back({"carnival prize " + day, frame(sheet, "Carnival/Carnival" + day + ".png"), {goods(kCarnivalRewards[d - 1])}});
    }
    for (int i = 0; i < 6; ++i) {
        const LollipopOffer& o = kLollipopOffers[i];
        const std::string n = std::to_string(i + 1);
        cases.push_back({"lollipop offer " + n, picture(lollipop, "offer", 0, i), {amount("Lollipop", o.price), goods(o.goods)}});
        // One of a prop is named alone on its icon.
        Amount got = goods(o.goods);
        if (!o.goods.unlock && o.goods.amount == 1) got = Amount{-1, {}, got.units[0]};
        cases.push_back({"lollipop offer's goods " + n, file("icon_" + n + ".png"), {got}});
    }
    for (int k = 1; k <= 5; ++k) {
        cases.push_back({"mission prize " + std::to_string(k), frame(sheet, "MissionPrize" + std::to_string(k)),
                         {goods(kMissionPrizes[k - 1])}});
    }
    return cases;
}

TEST(AmountsShown, EveryAmountTheBundleShowsIsTheCodes) {
    for (const Shown& c : shownAmounts()) {
        const std::string text = c.read();
        EXPECT_EQ(disagreement(text, c.amounts), "") << c.where << " reads \"" << text << "\"";
    }
}

}  // namespace
