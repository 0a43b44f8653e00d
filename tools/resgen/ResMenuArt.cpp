// The menus' art: the shared sheet Textures/Textures_1 with every frame the menu code names
// (loaded by the loading screen, so all of them are cached before any menu runs), and the
// images the menus and the loading screen open as files: backgrounds, the loading bar, the role
// screen's disc, stencil and level digits, the guide's hand and the lollipop offers' icons.
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "ResBundle.h"
#include "ResCanvas.h"
#include "ResFamilies.h"
#include "ResGoods.h"
#include "ResLayoutTable.h"
#include "ResSheet.h"
#include "ResUiLooks.h"

namespace resgen {

namespace {

const Rgba kInk = rgb(0x2B2F36);
const Rgba kWhite = rgb(0xFFFFFF);

// The five characters (styles 1 to 5) and the four pets, one colour each.
const uint32_t kHeroColours[5] = {0xD94040, 0x3B7DD8, 0x3FA34D, 0x8E5CC4, 0xE07B39};
const uint32_t kPetColours[4] = {0xF19CBB, 0x4FB3A9, 0xE8C547, 0xA78BD4};

constexpr uint32_t kGold = 0xF2C230;
constexpr uint32_t kDiamond = 0x3CC6E0;
constexpr uint32_t kLife = 0xE85A8A;
constexpr uint32_t kProp = 0x3B7DD8;

std::string num(int n) { return std::to_string(n); }

ResCanvas look(UiLook l, int w, int h, uint32_t colour, const std::string& caption) {
    return paintLook(l, w, h, colour, caption);
}

std::vector<std::pair<float, float>> starPoints(float cx, float cy, float outer, float inner, int tips) {
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < tips * 2; ++i) {
        const float a = -1.5707963f + i * 3.14159265f / tips;
        const float r = i % 2 ? inner : outer;
        points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return points;
}

ResCanvas star(int size, Rgba fill) {
    ResCanvas c(size, size);
    const float s = static_cast<float>(size);
    c.polygon(starPoints(s / 2, s / 2 + s * 0.04f, s * 0.47f, s * 0.2f, 5), fill, shade(fill, -0.5f), std::max(1.0f, s / 16));
    return c;
}

ResCanvas sparkle(int size) {
    ResCanvas c(size, size);
    const float s = static_cast<float>(size);
    c.radialGlow(s / 2, s / 2, s / 2, Rgba{255, 245, 200, 200});
    c.polygon(starPoints(s / 2, s / 2, s * 0.48f, s * 0.1f, 4), Rgba{255, 255, 240, 255});
    return c;
}

ResCanvas heart(int size, Rgba fill) {
    ResCanvas c(size, size);
    const float s = static_cast<float>(size);
    c.ellipse(s * 0.32f, s * 0.36f, s * 0.22f, s * 0.22f, fill);
    c.ellipse(s * 0.68f, s * 0.36f, s * 0.22f, s * 0.22f, fill);
    c.polygon({{s * 0.12f, s * 0.44f}, {s * 0.88f, s * 0.44f}, {s * 0.5f, s * 0.9f}}, fill);
    c.ellipse(s * 0.33f, s * 0.3f, s * 0.08f, s * 0.06f, Rgba{255, 255, 255, 120});
    return c;
}

ResCanvas padlock(int w, int h, Rgba body) {
    ResCanvas c(w, h);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    c.ellipse(W / 2, H * 0.4f, W * 0.24f, H * 0.26f, Rgba{0, 0, 0, 0}, shade(body, -0.4f), W * 0.09f);
    c.roundRect(W * 0.15f, H * 0.42f, W * 0.7f, H * 0.52f, W * 0.1f, body, shade(body, -0.5f), 2);
    c.ellipse(W / 2, H * 0.62f, W * 0.07f, W * 0.07f, shade(body, -0.6f));
    c.roundRect(W / 2 - W * 0.03f, H * 0.64f, W * 0.06f, H * 0.16f, 1, shade(body, -0.6f));
    return c;
}

ResCanvas coin(int size, uint32_t colour, const std::string& mark) {
    ResCanvas c(size, size);
    const float s = static_cast<float>(size);
    const Rgba hue = rgb(colour);
    if (colour == kDiamond) {
        c.polygon({{s / 2, 2}, {s - 2, s * 0.42f}, {s / 2, s - 2}, {2, s * 0.42f}}, hue, shade(hue, -0.5f), 2);
        c.polygon({{s / 2, 4}, {s * 0.75f, s * 0.42f}, {s * 0.25f, s * 0.42f}}, Rgba{255, 255, 255, 90});
    } else {
        c.ellipse(s / 2, s / 2, s / 2 - 1.5f, s / 2 - 1.5f, hue, shade(hue, -0.5f), 2);
        c.ellipse(s / 2, s / 2, s * 0.34f, s * 0.34f, Rgba{0, 0, 0, 0}, shade(hue, -0.25f), 1.5f);
        c.text(mark, s / 2, s / 2, s * 0.5f, shade(hue, -0.55f), FontFace::SansBold, s * 0.7f);
    }
    return c;
}

// The widget `name` of the layout `path` in the layout table; a generator fault when it is not there.
const UiWidget& layoutWidget(const std::string& path, const std::string& name) {
    const UiWidget* found = nullptr;
    for (const UiLayoutPlan& plan : uiLayouts()) {
        if (plan.path != path) continue;
        forEachWidget(plan, [&](const UiWidget& w) {
            if (!found && w.name == name) found = &w;
        });
    }
    if (!found) throw std::runtime_error("no widget " + name + " in " + path);
    return *found;
}

// Merrow's unlock button, which the role screen shows in place of the layout's own with the
// price label over it: that button's picture (its word in the upper half) with the diamond
// painted just right of where the label, anchored at its right end, stops.
ResCanvas merrowUnlock() {
    const UiWidget& button = layoutWidget("Interface/renwushengji.ExportJson", "unLockBtn");
    const UiWidget& price = layoutWidget("Interface/renwushengji.ExportJson", "unLockPrice");
    ResCanvas c = paintLook(button);
    const int size = 18;
    const float right = price.x - button.x + button.w / 2, middle = button.h / 2 - (price.y - button.y);
    c.blit(coin(size, kDiamond, ""), static_cast<int>(std::lround(right + 3)), static_cast<int>(std::lround(middle - size / 2.0f)));
    return c;
}

// A word in white with a dark edge on a clear ground: name plates drawn over other pictures.
ResCanvas word(const std::string& text, int w, int h, Rgba colour = kWhite) {
    ResCanvas c(w, h);
    c.text(text, w / 2.0f, h / 2.0f, h * 0.72f, colour, FontFace::SansBold, w - 4, kInk, std::max(1.0f, h / 14.0f));
    return c;
}

struct Hill {
    float x, y, rx, ry;
    uint32_t colour;
};

// A full-window landscape: a vertical gradient of sky over rounded hills.
ResCanvas landscape(uint32_t top, uint32_t bottom, const std::vector<Hill>& hills) {
    ResCanvas c(800, 480);
    c.verticalGradient(rgb(top), rgb(bottom));
    for (const Hill& h : hills) c.ellipse(h.x, h.y, h.rx, h.ry, rgb(h.colour));
    return c;
}

// A menu background: a landscape, soft lights and the scene's name in large, faint letters.
ResCanvas background(const std::string& name, uint32_t top, uint32_t bottom, uint32_t hills, float nameY = 170,
                     int nameAlpha = 90) {
    const Rgba hill = rgb(hills);
    auto packed = [](Rgba c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; };
    ResCanvas c = landscape(top, bottom,
                            {{150, 520, 320, 170, packed(shade(hill, 0.1f))},
                             {560, 540, 380, 180, hills},
                             {820, 500, 200, 120, packed(shade(hill, -0.1f))}});
    for (int i = 0; i < 6; ++i) c.radialGlow(70.0f + i * 135, 60.0f + (i % 2) * 40, 40, Rgba{255, 255, 255, 40});
    c.text(name, 400, nameY, 130, Rgba{255, 255, 255, static_cast<uint8_t>(nameAlpha)}, FontFace::SansBold, 760,
           Rgba{0, 0, 0, static_cast<uint8_t>(nameAlpha / 2)}, 3);
    return c;
}

// The cover: a night sky with stars over green hills, and the game's name.
ResCanvas titleBackground() {
    ResCanvas c = landscape(0x1E3C72, 0x2A9D8F,
                            {{400, 560, 520, 200, 0x3E8E41}, {120, 520, 260, 150, 0x4C9A2A}, {700, 520, 260, 150, 0x4C9A2A}});
    for (int i = 0; i < 14; ++i) {
        const float x = 30.0f + i * 57, y = 40.0f + (i * 37) % 120;
        c.polygon(starPoints(x, y, 5, 2, 4), Rgba{255, 255, 255, 160});
    }
    c.text("TAMBER", 400, 180, 150, rgb(0xF5C518), FontFace::SansBold, 740, rgb(0x5A3A00), 6);
    return c;
}

// The level map's tile: sky and two rows of hills; six of them side by side make the map, so
// each hill is drawn once more a tile's width to either side: what leaves one edge comes back
// in at the other and the hills run on across the joins.
ResCanvas levelTile() {
    std::vector<Hill> hills;
    for (const Hill& h : std::vector<Hill>{{200, 430, 330, 170, 0x8CCB5E}, {640, 450, 360, 180, 0x7DBE4F},
                                           {400, 560, 520, 200, 0x5DA33A}}) {
        for (float shift : {-800.0f, 0.0f, 800.0f}) hills.push_back({h.x + shift, h.y, h.rx, h.ry, h.colour});
    }
    ResCanvas c = landscape(0x87CEEB, 0xD8F1FF, hills);
    c.radialGlow(120, 80, 50, Rgba{255, 255, 255, 60});
    c.radialGlow(600, 110, 60, Rgba{255, 255, 255, 60});
    c.text("LEVELS", 400, 150, 90, Rgba{255, 255, 255, 70}, FontFace::SansBold, 700);
    return c;
}

ResCanvas disc() {
    ResCanvas c(260, 260);
    const Rgba ring = rgb(0x9FB3C8);
    c.ellipse(130, 130, 126, 126, Rgba{60, 80, 110, 200}, ring, 4);
    c.ellipse(130, 130, 96, 96, Rgba{0, 0, 0, 0}, ring, 3);
    c.ellipse(130, 130, 60, 60, Rgba{0, 0, 0, 0}, ring, 3);
    for (int i = 0; i < 8; ++i) {
        const float a = i * 3.14159265f / 4;
        c.line(130 + 60 * std::cos(a), 130 + 60 * std::sin(a), 130 + 124 * std::cos(a), 130 + 124 * std::sin(a), 3, ring);
    }
    return c;
}

ResCanvas rays(int size) {
    ResCanvas c(size, size);
    const float s = static_cast<float>(size), m = s / 2;
    for (int i = 0; i < 12; ++i) {
        const float a = i * 3.14159265f / 6, b = a + 0.12f;
        c.polygon({{m, m}, {m + m * std::cos(a), m + m * std::sin(a)}, {m + m * std::cos(b), m + m * std::sin(b)}},
                  Rgba{255, 240, 170, 70});
    }
    c.radialGlow(m, m, m * 0.6f, Rgba{255, 250, 210, 160});
    return c;
}

ResCanvas handPointer() {
    // The guide's hand hangs from its top-left corner (the hole's centre): the fingertip is there.
    // The lowest holes are 40 above the window's bottom edge, so the whole hand fits in 38.
    ResCanvas c(kGuideHandW, kGuideHandH);
    const Rgba skin = rgb(0xF5D0A9), edge = rgb(0x8A5A2B);
    c.polygon({{2, 2}, {13, 4}, {30, 18}, {22, 26}, {4, 12}}, skin, edge, 2);
    c.ellipse(33, 25, 13, 11, skin, edge, 2);
    c.ellipse(24, 31, 6, 4.5f, skin, edge, 1.5f);
    return c;
}

ResCanvas digitsStrip(const std::string& chars, int cellW, int cellH) {
    ResCanvas c(cellW * static_cast<int>(chars.size()), cellH);
    for (size_t i = 0; i < chars.size(); ++i) {
        c.text(std::string(1, chars[i]), cellW * (i + 0.5f), cellH / 2.0f, cellH * 0.8f, kWhite, FontFace::Mono, cellW,
               kInk, 1.4f);
    }
    return c;
}

ResCanvas loadingBar(int w, int h, bool fill) {
    ResCanvas c(w, h);
    if (fill) {
        c.roundRect(0.5f, 0.5f, w - 1, h - 1, h / 2.0f, rgb(0x2EB85C), rgb(0x1B6E37), 1);
        c.roundRect(3, 2, w - 6, h * 0.4f, h / 4.0f, Rgba{255, 255, 255, 90});
    } else {
        c.roundRect(1.5f, 1.5f, w - 3, h - 3, h / 2.0f, Rgba{25, 28, 34, 230}, rgb(0xB8C2CC), 3);
    }
    return c;
}

// The sheet Textures/Textures_1: every menu frame the code names.
void menuSheet(ResSheet& sheet) {
    // Level map.
    {
        ResCanvas box = look(UiLook::Badge, kLevelBoxSize, kLevelBoxSize, kLevelBoxColour, "");
        sheet.add("xuanguan/levelBox.png", box);
        ResCanvas locked = look(UiLook::Badge, kLevelBoxSize, kLevelBoxSize, 0x8A939E, "");
        locked.blit(padlock(40, 46, rgb(0xD8DDE3)), kLevelBoxSize / 2 - 20, kLevelBoxSize / 2 - 23);
        sheet.add("levelLock", locked);
        sheet.add("xuanguan/star.png", star(24, rgb(0xF5C518)));
        sheet.add("grayStar", star(24, rgb(0x9AA0A8)));
    }
    // Guide holes: the frame's opaque area is the hole.
    for (const GuideHole& hole : guideHoles()) {
        if (sheet.has(hole.frame)) continue;
        ResCanvas c(hole.w, hole.h);
        c.roundRect(0, 0, hole.w, hole.h, std::min(hole.w, hole.h) / 5.0f, kWhite);
        sheet.add(hole.frame, c);
    }
    // Characters: pictures, icons, heads, names, the big "new hero" pictures.
    for (int i = 0; i < 5; ++i) {
        const std::string name = heroName(i + 1);
        sheet.add("role" + num(i + 1), look(UiLook::Picture, 140, 170, kHeroColours[i], name));
        sheet.add("roleIcon" + num(i + 1), look(UiLook::Badge, 70, 70, kHeroColours[i], name.substr(0, 1)));
        sheet.add("head" + num(i + 1), look(UiLook::Badge, 40, 40, kHeroColours[i], name.substr(0, 1)));
        sheet.add("personName_" + num(i + 1), word(name, 130, 28));
        sheet.add("showRole" + num(i + 1), look(UiLook::Picture, 200, 240, kHeroColours[i], name));
    }
    // Ready: the props' names and the life that flies to the start button.
    const char* const props[4] = {"SHIELD", "SPRINT", "2ND LIFE", "DASH"};
    for (int i = 0; i < 4; ++i) sheet.add("propsName_" + num(i + 1), look(UiLook::Badge, 110, 24, kProp, props[i]));
    sheet.add("lifeIcon", heart(40, rgb(kLife)));
    // Mode screen (looked up as frames first).
    sheet.add("locked.png", padlock(kModeLockW, kModeLockH, rgb(0xC9D1D9)));
    sheet.add("Modetips.png", look(UiLook::Ribbon, 380, 60, 0xC0392B, "REACH LEVEL 4 TO UNLOCK"));
    sheet.add("star.png", sparkle(32));
    sheet.add("light.png", rays(200));
    // Role screen.
    {
        ResCanvas box(240, 44);
        box.roundRect(1, 1, 238, 42, 21, Rgba{30, 34, 40, 220}, rgb(0xF5C518), 2);
        sheet.add("nameBox", box);
        ResCanvas shine(40, 60);
        shine.polygon({{14, 0}, {30, 0}, {26, 60}, {10, 60}}, Rgba{255, 255, 255, 110});
        sheet.add("mask", shine);
        const uint32_t quality[3] = {0xCD7F32, 0xC0C0C0, 0xF5C518};
        for (int q = 1; q <= 3; ++q) sheet.add("quality" + num(q), look(UiLook::Badge, 36, 36, quality[q - 1], std::string(q, '*')));
        sheet.add("personLevel", word("LV", 36, 28, rgb(0xF5C518)));
        sheet.add("fightIcon", look(UiLook::Ribbon, 110, 34, 0x2EB85C, "IN TEAM"));
        const char* const skills = "MSBPLGHRJD";
        for (int s = 0; s <= 9; ++s) {
            const uint32_t hue = kHeroColours[s % 5];
            sheet.add("skill" + num(s), look(UiLook::Badge, 56, 56, hue, std::string(1, skills[s])));
            sheet.add("skill" + num(s) + "0", look(UiLook::Badge, 56, 56, 0x8A939E, std::string(1, skills[s])));
        }
        sheet.add("goldIcon", coin(32, kGold, "G"));
        sheet.add("diamondIcon", coin(32, kDiamond, ""));
        sheet.add("unLock1", merrowUnlock());
        sheet.add("role_up/unLock.png", look(UiLook::Button, 130, 60, 0x8A939E, "LOCKED"));
    }
    // Pets: the big pictures of a bought pet (index + 17).
    for (int p = 18; p <= 21; ++p) {
        sheet.add("showPet" + num(p), look(UiLook::Picture, 220, 220, kPetColours[(p - 18) % 4], "PET " + num(p - 17)));
    }
    // Lottery: result balls and prizes.
    const uint32_t balls[4] = {0xE74C3C, 0x3498DB, 0x2ECC71, 0xF1C40F};
    for (int b = 4; b <= 7; ++b) sheet.add("lottery/lottery" + num(b) + ".png", look(UiLook::Ball, 36, 36, balls[b - 4], ""));
    sheet.add("lottery/lottery10.png", look(UiLook::Picture, 170, 170, kLife, amountText("LifeNumber", Amounts::kLotteryLifePrize)));
    sheet.add("lottery/lottery11.png",
              look(UiLook::Picture, 170, 170, kDiamond, amountText("DiamondNumber", Amounts::kLotteryDiamondPrize)));
    sheet.add("lottery/lottery12.png", look(UiLook::Picture, 170, 170, kGold, num(Amounts::kLotteryGoldPrize) + " GOLD"));
    // Shop results: the plate, and the goods on it (the lives tab's boxes, then the gold tab's).
    for (int i = 0; i < 6; ++i) {
        const bool lives = i < 3;
        const uint32_t hue = lives ? kLife : kGold;
        const int amount = Amounts::kShopDeals[lives ? 0 : 1][i % 3].amount;
        sheet.add("shop/shop_" + num(8 + i) + ".png", look(UiLook::Plate, 300, 300, hue, "PURCHASED"));
        sheet.add("shop/shop_" + num(17 + i) + ".png",
                  look(UiLook::Picture, 160, 160, hue, amountText(lives ? "LifeNumber" : "GoldNumber", amount)));
    }
    // Missions: descriptions and prizes.
    for (int m = 1; m <= 25; ++m) {
        const char* hint = m <= 8 ? "play runs" : m <= 12 ? "run far" : m <= 14 ? "earn gold" : m <= 16 ? "revive"
                         : m <= 20 ? "beat the boss" : m <= 22 ? "go the distance" : m == 23 ? "beat the boss" : "keep going";
        sheet.add("MissionDescribe" + num(m), look(UiLook::Card, 440, 50, 0x2A9D8F, "MISSION " + num(m) + ": " + hint));
    }
    // Each prize kind: its amount over its word, lives as a heart.
    const uint32_t prizeColours[5] = {kLife, kGold, kGold, kDiamond, kProp};
    for (int k = 1; k <= 5; ++k) {
        const Amounts::Goods& prize = Amounts::kMissionPrizes[k - 1];
        const bool lives = std::string(prize.key) == "LifeNumber";
        const std::string caption = (lives ? "+" : "") + num(prize.amount) + "\n" + (lives ? "\u2665" : goodsWord(prize.key));
        sheet.add("MissionPrize" + num(k), look(UiLook::Badge, 56, 56, prizeColours[k - 1], caption));
    }
    // Daily sign-in prizes.
    for (int d = 1; d <= 9; ++d) {
        sheet.add("denglujiangli/day" + num(d) + ".png",
                  look(UiLook::Picture, 170, 170, 0xE0A526, goodsText(Amounts::kSigninRewards[d - 1])));
    }
    // Online rewards: the buttons' looks (received, ready, locked).
    sheet.add("online/ol (1).png", look(UiLook::Button, 100, 40, 0x8A939E, "DONE"));
    sheet.add("online/ol (16).png", look(UiLook::Button, 100, 40, 0x2EB85C, "CLAIM"));
    sheet.add("online/ol (17).png", look(UiLook::Button, 100, 40, 0x6C7A89, "WAIT"));
    // Carnival prizes.
    for (int d = 1; d <= 7; ++d) {
        sheet.add("Carnival/Carnival" + num(d) + ".png",
                  look(UiLook::Picture, 170, 170, 0xE85A8A, goodsText(Amounts::kCarnivalRewards[d - 1])));
    }
}

}  // namespace

void writeMenuArt(ResBundle& bundle) {
    ResSheet sheet;
    menuSheet(sheet);
    sheet.write(bundle, "Textures/Textures_1.plist", "Textures/Textures_1.png");

    auto png = [&bundle](const std::string& path, const ResCanvas& c) {
        bundle.write(path, c.png(), FileKind::Image);
        bundle.painted(path, c.textLines());
    };
    // Loading screen: the text, the bar's frame and its fill (which sits in the frame's middle).
    {
        ResCanvas text(320, 48);
        text.text("LOADING...", 160, 24, 34, kWhite, FontFace::SansBold, 310, kInk, 2);
        png("loadingText.png", text);
    }
    png("load1.png", loadingBar(440, 34, false));
    png("load2.png", loadingBar(428, 22, true));
    // Backgrounds.
    png("coverBg.png", titleBackground());
    png("mode_bg.png", background("PLAY", 0x4B2C83, 0x2F80ED, 0x3F6FB5, 150, 70));
    png("level_bg.png", levelTile());
    png("role_Bg.png", background("ARENA", 0x7A1F1F, 0xE07B39, 0x8C3B2B, 160, 70));
    bundle.write("roleBg.jpg", background("HEROES", 0x14213D, 0x3A506B, 0x1C2541, 160, 60).jpeg(90), FileKind::Image);
    // Role screen: the turning disc, the name box's stencil (opaque where the shine shows) and
    // the level figures "/0123456789" in cells of 11 × 21 from '/'.
    png("zhen.png", disc());
    {
        ResCanvas stencil(240, 44);
        stencil.roundRect(0, 0, 240, 44, 22, kWhite);
        png("boxmask.png", stencil);
    }
    png("roleNumber.png", digitsStrip("/0123456789", 11, 21));
    // Mode screen pictures, also as files.
    png("star.png", sparkle(32));
    png("light.png", rays(200));
    png("locked.png", padlock(kModeLockW, kModeLockH, rgb(0xC9D1D9)));
    png("Modetips.png", look(UiLook::Ribbon, 380, 60, 0xC0392B, "REACH LEVEL 4 TO UNLOCK"));
    // The guide's hand.
    png("shou.png", handPointer());
    // The lollipop offers' goods; one prop is named alone.
    const uint32_t colours[6] = {kProp, kProp, kGold, kLife, kDiamond, kHeroColours[2]};
    for (int i = 0; i < 6; ++i) {
        const Amounts::Goods& goods = Amounts::kLollipopOffers[i].goods;
        const bool one = !goods.unlock && goods.amount == 1;
        png("icon_" + num(i + 1) + ".png", look(UiLook::Picture, 100, 100, colours[i], one ? goodsWord(goods.key) : goodsText(goods)));
    }
}

}  // namespace resgen
