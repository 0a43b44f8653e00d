/*
 * Builds the placeholder layouts for every scene and window as data. Each UiLayoutPlan holds a
 * file path, a tree of UiWidget placeholders, and named animation plans made of UiSteps. Small
 * builders each return a changed copy of a widget, so a layout reads as nested calls such as
 * tagged(button(...), 111). Captions, prices and reward lines come from Amounts and
 * ShopConfigManager, and captions left unset come from uiCaptionOf. uiLayouts builds the whole
 * list once and keeps it for later calls. forEachWidget walks one plan's tree, and guideHoles
 * lists rectangles whose centres match widgets placed here, such as mode1 at (632, 344).
 */
#include "ResLayoutTable.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "Public/Amounts.h"
#include "Public/ShopConfigManager.h"
#include "ResGoods.h"

namespace resgen {

namespace {

// Role colours of the placeholders.
constexpr uint32_t kBack = 0xE07B39;
// Colours are 24-bit 0xRRGGBB values; the rank rows' 0x1972AB is the (25, 114, 171) blue their
// comment names.
constexpr uint32_t kSettings = 0x6C7A89;
constexpr uint32_t kClose = 0xD94040;
constexpr uint32_t kConfirm = 0x3FA34D;
constexpr uint32_t kBuy = 0xE0A526;
constexpr uint32_t kTab = 0x3B7DD8;
constexpr uint32_t kStart = 0x2EB85C;
constexpr uint32_t kEvent = 0x8E5CC4;
constexpr uint32_t kNav = 0x2A9D8F;
constexpr uint32_t kLife = 0xE85A8A;
constexpr uint32_t kGold = 0xF2C230;
constexpr uint32_t kDiamond = 0x3CC6E0;
constexpr uint32_t kMode = 0x4A90D9;
constexpr uint32_t kWarn = 0xC0392B;
constexpr uint32_t kStar = 0xF5C518;

// Sets only the fields every kind shares; every other field keeps the UiWidget default until a
// wrapper below sets it. Labels and digit labels pass w and h as 0.
UiWidget widget(UiKind kind, const std::string& name, float x, float y, float w, float h, UiLook look,
                uint32_t colour = 0, const std::string& caption = std::string()) {
    UiWidget u;
    u.kind = kind;
    u.name = name;
    u.x = x;
    u.y = y;
    u.w = w;
    u.h = h;
    u.look = look;
    u.colour = colour;
    u.caption = caption;
    return u;
}

// A caption argument left out: the widget's caption from its name.
const char* const kByName = "\x01";

// Compares by content against the one-character marker, so only a caption left at its default is
// looked up by name. An explicit empty caption, as in image("Image_clock", ..., ""), stays empty
// instead of turning into the widget's name.
std::string captionOr(const std::string& caption, const std::string& name) {
    return caption == kByName ? uiCaptionOf(name) : caption;
}

// With the caption left out, the name picks it: button("ms_1", ...) gets "BACK" and
// button("Button_87", ...) gets "MISSIONS" from uiCaptionOf.
UiWidget button(const std::string& name, float x, float y, float w, float h, uint32_t colour,
                const std::string& caption = kByName) {
    return widget(UiKind::Button, name, x, y, w, h, UiLook::Button, colour, captionOr(caption, name));
}

// Colour defaults to 0, and the caption follows the same name rule as button, so an image must
// pass "" to have no text at all.
UiWidget image(const std::string& name, float x, float y, float w, float h, UiLook look, uint32_t colour = 0,
               const std::string& caption = kByName) {
    return widget(UiKind::Image, name, x, y, w, h, look, colour, captionOr(caption, name));
}

// Unlike button and image, a panel's caption defaults to empty rather than to its name's caption.
UiWidget panel(const std::string& name, float x, float y, float w, float h, UiLook look = UiLook::None,
               uint32_t colour = 0, const std::string& caption = std::string()) {
    return widget(UiKind::Panel, name, x, y, w, h, look, colour, caption);
}

/** A digit label showing `text` (digits and ':'). */
UiWidget atlas(const std::string& name, float x, float y, const std::string& text = "0") {
    // The digits travel in the caption field, and the size is left at 0 by 0.
    return widget(UiKind::Atlas, name, x, y, 0, 0, UiLook::None, 0, text);
}

// Text goes into the caption field, white at size 18 unless told otherwise; only this builder sets
// fontSize.
UiWidget label(const std::string& name, float x, float y, const std::string& text, int size = 18,
               uint32_t colour = 0xFFFFFF) {
    UiWidget u = widget(UiKind::Label, name, x, y, 0, 0, UiLook::None, colour, text);
    u.fontSize = size;
    return u;
}

// percent is stored as given; the layouts pass 60 for the role bars and 0 for the mission and run
// bars.
UiWidget bar(const std::string& name, float x, float y, float w, float h, int percent, uint32_t colour) {
    UiWidget u = widget(UiKind::Bar, name, x, y, w, h, UiLook::BarFill, colour);
    u.percent = percent;
    return u;
}

// Check boxes serve as the tabs and the two-state switches; a caption such as "ON|OFF" holds both
// states' words split by '|'.
UiWidget check(const std::string& name, float x, float y, float w, float h, UiLook look, uint32_t colour,
               const std::string& caption = kByName) {
    return widget(UiKind::CheckBox, name, x, y, w, h, look, colour, captionOr(caption, name));
}

// Replaces any children the widget already had, so the last with() on a widget decides its whole
// child list.
UiWidget with(UiWidget w, std::vector<UiWidget> children) {
    w.children = std::move(children);
    return w;
}
// These wrappers take the widget by value and return the changed copy, so they nest around a
// builder in any order without touching the original.
UiWidget tagged(UiWidget w, int tag) {
    w.tag = tag;
    return w;
}
UiWidget hidden(UiWidget w) {
    w.visible = false;
    return w;
}
UiWidget scaled(UiWidget w, float scale) {
    w.scale = scale;
    return w;
}
/** Shown only once an animation scales it up. */
UiWidget folded(UiWidget w) {
    // Scale 0 goes with unfold(), which pops from 0.0; a plain pop starts from 0.2 and would not
    // suit a widget that must stay unseen until its animation runs.
    w.scale = 0;
    return w;
}
/** Text rows of a picture (see UiWidget). */
UiWidget rows(UiWidget w, float top, float step, float x, float x2 = 0) {
    // Sets top, step and x together, with x2 left at 0 unless a second column is wanted; roles
    // passes the decimal point's offset there.
    w.textTop = top;
    w.textStep = step;
    w.textX = x;
    w.textX2 = x2;
    return w;
}
UiWidget touching(UiWidget w, bool on) {
    // Stored as 1 or 0 rather than as a bool.
    w.touch = on ? 1 : 0;
    return w;
}
/** `w` with one field set: the helpers below name what each field means in a layout. */
template <class T, class V>
UiWidget set(UiWidget w, T UiWidget::*field, V value) {
    // A pointer to a member lets one template set any field; V only has to convert to the field's
    // type T, so a string literal works for a std::string field.
    w.*field = value;
    return w;
}
/** A label or digit label: the longest text the code puts there. */
UiWidget longest(UiWidget w, const std::string& text) { return set(std::move(w), &UiWidget::longest, text); }
/** A label or digit label growing from its left (0) or right (1) end. */
UiWidget anchored(UiWidget w, float x) { return set(std::move(w), &UiWidget::anchorX, x); }
/** A label or digit label reading on the picture of `widget` (not its parent's). */
UiWidget readsOn(UiWidget w, const std::string& widget) { return set(std::move(w), &UiWidget::on, widget); }
/** Dark digits, for a light ground. */
UiWidget ink(UiWidget w) { return set(std::move(w), &UiWidget::inkDigits, true); }
/** One of a group of widgets the code shows one at a time. */
UiWidget oneOf(UiWidget w, const std::string& group) { return set(std::move(w), &UiWidget::group, group); }
/** A board the later widgets within it sit on. */
UiWidget board(UiWidget w) { return set(std::move(w), &UiWidget::board, true); }
/** The caption keeps to the left `width` pixels; a figure takes the rest. */
UiWidget captionLeft(UiWidget w, float width) { return set(std::move(w), &UiWidget::captionW, width); }

// Every step goes through here; from 0.2 is the default starting scale for Pop, and dx, dy stay 0
// for moves that do not travel.
UiStep step(const std::string& widget, UiMove move, int frames, float dx = 0, float dy = 0, float from = 0.2f) {
    UiStep s;
    s.widget = widget;
    s.move = move;
    s.frames = frames;
    s.dx = dx;
    s.dy = dy;
    s.from = from;
    return s;
}
// Slides default to 5 frames; cover and the cloud animations pass 6.
UiStep slide(const std::string& widget, float dx, float dy, int frames = 5) { return step(widget, UiMove::Slide, frames, dx, dy); }
// Pops default to 4 frames from scale 0.2, and mode's bottom buttons pass 3.
UiStep pop(const std::string& widget, int frames = 4, float from = 0.2f) { return step(widget, UiMove::Pop, frames, 0, 0, from); }
/** A pop from nothing: for widgets folded in the layout. */
UiStep unfold(const std::string& widget, int frames = 4) { return pop(widget, frames, 0.0f); }
UiStep pulse(const std::string& widget, int frames = 6) { return step(widget, UiMove::Pulse, frames); }
UiStep wobble(const std::string& widget, int frames = 6) { return step(widget, UiMove::Wobble, frames); }
// A hide is a single-frame step with no offset.
UiStep hide(const std::string& widget) { return step(widget, UiMove::Hide, 1); }
// A place defaults to 3 frames; hud passes 1 to set the attack button below the screen at once.
UiStep place(const std::string& widget, float dx, float dy, int frames = 3) { return step(widget, UiMove::Place, frames, dx, dy); }

// Brace-initialises the plan from its name and steps, so the order of the steps is kept as given.
UiAnimationPlan anim(const std::string& name, std::vector<UiStep> steps) { return UiAnimationPlan{name, std::move(steps)}; }

// Widget names are built by appending these numbers, e.g. "Level_" + num(12) gives "Level_12".
std::string num(int n) { return std::to_string(n); }

// The wealth header of the menu screens: back, the life, gold and diamond counters with their
// shop buttons, the life countdown and the settings button. `s` is "" or "_0".
std::vector<UiWidget> header(const std::string& s) {
    // Each counter: its symbol at the left end, the amount right-aligned before the shop button.
    auto counter = [](const std::string& name, float x, uint32_t colour, const std::string& symbol, int shopTag,
                      const std::string& most) {
        // The pill is 160 wide and centred on x, with the shop button 60 to its right: for gold at
        // x 375 the pill spans 295..455 and the button sits at 435. The amount is a right-anchored
        // digit label at x + 40, scaled to 0.85, sized for the given longest text.
        UiWidget pill = image(name, x, 447, 160, 40, UiLook::Pill, colour, symbol);
        UiWidget shop = button("ms_btn", x + 60, 447, 32, 32, kConfirm, "+");
        // The diamond counter passes -1, so its shop button keeps the default tag and only the
        // life and gold buttons get 113 and 114.
        if (shopTag >= 0) shop.tag = shopTag;
        // The digit label comes first and the shop button second in the pill's children.
        return with(pill, {longest(anchored(scaled(atlas("number", x + 40, 447, "0"), 0.85f), 1), most), shop});
    };
    // Back carries tag 111 and settings 112. The suffix gives the level map and ready screen names
    // such as "ms_1_0", which their animations name and which uiCaptionOf also maps.
    return {
        tagged(button("ms_1" + s, 37, 445, 64, 52, kBack), 111),
        // The life countdown on its own dark plate between the back button and the lives.
        image("Image_clock" + s, 96, 447, 48, 26, UiLook::BarFrame, 0x2B2F36, ""),
        longest(readsOn(scaled(atlas("AtlasLabel_7", 96, 447, "3:00"), 0.75f), "Image_clock" + s), "3:00"),
        counter("ms_3" + s, 205, kLife, "\u2665", 113, "999"),
        counter("ms_4" + s, 375, kGold, "G", 114, "999999"),
        counter("ms_5" + s, 545, kDiamond, "\u25C6", -1, "99999"),
        tagged(button("ms_2" + s, 763, 445, 64, 52, kSettings), 112),
    };
}

// Keeps a's widgets first and appends b's after them, so levelMap's scroll and decorations come
// before the header.
std::vector<UiWidget> concat(std::vector<UiWidget> a, const std::vector<UiWidget>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Menu scenes

UiLayoutPlan cover() {
    // The tagline names what the game is about, not one of its modes.
    return {"Interface/fengmian.ExportJson",
            {image("Image_logo", 400, 150, 460, 60, UiLook::Ribbon, kMode, "JUMP  \u00B7  SLIDE  \u00B7  RUN"),
             folded(image("Image_tap", 400, 70, 300, 48, UiLook::Ribbon, kStart, "TAP TO START"))},
            {anim("fengmian_in", {slide("Image_logo", 0, -220, 6)}), anim("fengmian_test", {unfold("Image_tap")})}};
}

// Builds the mode menu: the header, six left buttons, six bottom buttons, the online timer, and
// four mode cards. The levels card is tagged 137 and the versus card 140, which sits inside the
// title plate.
UiLayoutPlan mode() {
    std::vector<UiWidget> w = header("");
    // The left column steps down 60 from y 375 to y 75 at x 55, and the tag goes with each name.
    const struct {
        const char* name;
        float x, y;
        int tag;
    } left[] = {{"checkin", 55, 375, 117}, {"rank", 55, 315, 118}, {"Button_87", 55, 255, 121},
                {"find", 55, 195, 120},    {"shop", 55, 135, 129}, {"vip", 55, 75, 119}};
    // Only tag 129, the shop, gets the buy colour; every other left button uses the event colour.
    for (const auto& b : left) w.push_back(tagged(button(b.name, b.x, b.y, 100, 50, b.tag == 129 ? kBuy : kEvent), b.tag));
    // The bottom row steps 104 from x 176 to x 696, all at y 36.
    const struct {
        const char* name;
        float x;
        int tag;
    } bottom[] = {{"Button_6", 176, 170},    {"Button_22", 280, 171},   {"CarnivalBtn", 384, 167},
                  {"LollipopBtn", 488, 166}, {"huodong_btn", 592, 116}, {"Button_4", 696, 168}};
    for (const auto& b : bottom) w.push_back(tagged(button(b.name, b.x, 36, 100, 50, kEvent), b.tag));
    // Carries tag 119, the same tag as the left column's "vip" button.
    w.push_back(tagged(button("Button_19", 763, 95, 64, 50, kEvent), 119));
    // The online time over the online button, on a dark plate of its own.
    w.push_back(image("Image_online", 280, 74, 76, 26, UiLook::BarFrame, 0x2B2F36, ""));
    // Starts at "00:00" but is sized for "60:00"; readsOn makes it read against the plate's
    // picture.
    w.push_back(longest(readsOn(label("Label_7", 280, 74, "00:00", 18), "Image_online"), "60:00"));
    // Sits over Button_6 at x 176 and starts hidden, holding a "3".
    w.push_back(hidden(label("Label_8", 176, 78, "3", 16)));
    // 138 enters the standard mode (the endless distance run), 139 the advance mode (the boss);
    // until level 4 is open the code puts a lock on their middle, so their line keeps below it.
    w.push_back(tagged(image("mode1", 632, 344, 200, 120, UiLook::Card, kMode, "LEVELS\n51 stages"), 137));
    // Both cards are 120 tall, so a textTop of 94 (120 - 26) puts their text line in the lower
    // part of the card, away from the lock the comment above places in the middle.
    UiWidget endless = image("mode2", 632, 196, 200, 120, UiLook::Card, 0x3FA34D, "ENDLESS\nrun as far as you can");
    UiWidget boss = image("mode3", 400, 148, 200, 120, UiLook::Card, 0xD9822B, "BOSS\nrun and beat the boss");
    // Set on the plain widgets before tagging; tagged copies them with the new textTop.
    endless.textTop = boss.textTop = 120 - 26;
    w.push_back(tagged(endless, 138));
    w.push_back(tagged(boss, 139));
    // mode4 is a child of the title plate, so the title's slide and pulse are named here while the
    // versus card has no animation of its own.
    w.push_back(with(image("title", 390, 305, 230, 190, UiLook::Plate, 0, "TAMBER"),
                     {tagged(image("mode4", 390, 285, 190, 110, UiLook::Card, 0xC0392B, "VERSUS\nrace a rival"), 140)}));
    // moshi_in slides the two right cards 320 sideways and the boss card and title 260 up or down;
    // each other animation pops or wobbles one bottom button.
    return {"Interface/moshi.ExportJson",
            w,
            {anim("moshi_in", {slide("mode1", 320, 0), slide("mode2", 320, 0), slide("mode3", 0, -260),
                               slide("title", 0, 260)}),
             anim("moshi_test", {pulse("title")}),
             anim("ol_in", {pop("Button_22", 3)}),
             anim("kuanghuan_in", {pop("CarnivalBtn", 3)}),
             anim("kuanghuan_test", {wobble("CarnivalBtn")}),
             anim("duihuan_in", {pop("LollipopBtn", 3)}),
             anim("duihuan_test", {wobble("LollipopBtn")}),
             anim("com_in", {pop("Button_4", 3)}),
             anim("huodong_in", {pop("huodong_btn", 3)}),
             anim("huodong_test", {wobble("huodong_btn")})}};
}

// The road of the level map: level n at x 80 + (n - 1) × 110 of the road, the first at the
// height of its guide hole.
constexpr float kRoadBottom = 80;
// The road's visible band is 340 tall, so with its bottom at 80 it spans y 80..420.
constexpr float kRoadHeight = 340;
// Boxes are 110 apart: level 1 at x 80, level 2 at 190, level 10 at 1070.
float levelX(int n) { return 80.0f + (n - 1) * 110.0f; }
// A cosine wave of amplitude 105 around y 170 with a period of 7 levels: level 1 is at 275 (the
// top), level 4 at about 75, and level 8 back at 275.
float levelY(int n) { return 170.0f + 105.0f * std::cos((n - 1) * 3.14159265f / 3.5f); }

// Builds the level map from a horizontally scrolling road of level boxes, each with its number and
// three stars. Clouds sit on the road, and the header, navigation cards and shop button sit
// outside it.
UiLayoutPlan levelMap() {
    std::vector<UiWidget> road;
    // Makes one box per level from 1 to kLevelCount, each with the children LevelNum and
    // star0..star2 repeated under the same names.
    for (int n = 1; n <= kLevelCount; ++n) {
        // The stars fan out below the box: at x - 26 and x + 26 they sit 40 lower, and the middle
        // one 46 lower.
        const float x = levelX(n), y = levelY(n);
        // The code gives each box its own picture (open or locked); the figure is the label's.
        road.push_back(with(image("Level_" + num(n), x, y, kLevelBoxSize, kLevelBoxSize, UiLook::Badge, kLevelBoxColour, ""),
                            {atlas("LevelNum", x, y, num(n)),
                             image("star0", x - 26, y + 40, 24, 24, UiLook::Badge, kStar, ""),
                             image("star1", x, y + 46, 24, 24, UiLook::Badge, kStar, ""),
                             image("star2", x + 26, y + 40, 24, 24, UiLook::Badge, kStar, "")}));
    }
    // Places eight clouds, one per six levels, 55 past that level: cloud 1 at levelX(6) + 55 = 685
    // and cloud 2 at levelX(12) + 55 = 1345.
    for (int k = 1; k <= 8; ++k) {
        const float x = levelX(6 * k) + 55;
        // Each cloud is 150 by 64 at y 300, and animation "yun" + k slides cloud k.
        road.push_back(panel("Panel_yun" + num(k), x, 300, 150, 64, UiLook::Cloud, 0xFFFFFF));
    }
    // The view is centred at y 80 + 170 = 250, so its 340 height covers exactly the road band.
    UiWidget scroll = widget(UiKind::Scroll, "RoadScrollView", 400, kRoadBottom + kRoadHeight / 2, 800, kRoadHeight,
                             UiLook::None);
    // The content reaches 120 past the last box's centre, so the last level is not cut at the
    // scroll's end.
    scroll.innerW = levelX(kLevelCount) + 120;
    // The inner height equals the view's height, so the road has nothing to scroll vertically.
    scroll.innerH = kRoadHeight;
    // The scroll views here use 2, while listView uses 1.
    scroll.direction = 2;
    scroll.children = road;

    std::vector<UiWidget> w;
    w.push_back(scroll);
    // Seven scenery panels run from x 190 to 790, 100 apart; odd numbers get the green and even
    // ones the brown.
    for (int n = 1; n <= 7; ++n) {
        w.push_back(panel("decoration" + num(n), 90 + 100 * n, 250, 150, 110, UiLook::Tree, n % 2 ? 0x4C9A2A : 0x7A5C3A));
    }
    // The header uses the "_0" suffix here, and xuanguan_in slides "ms_1_0" and "ms_2_0", so those
    // names must stay in step.
    w = concat(w, header("_0"));
    // Tag 170; its caption, "FREE LIFE", comes from its name.
    w.push_back(tagged(button("free_vedio_btn", 90, 40, 120, 52, kEvent), 170));
    // Sits 38 above the free-life button at x 90, hidden like mode's label of the same name.
    w.push_back(hidden(label("Label_8", 90, 78, "3", 16)));
    // The three navigation cards are 123 apart on y 40; btn_13 and btn_14 match the guide holes at
    // (282, 40) and (405, 40).
    w.push_back(tagged(image("btn_13", 282, 40, 96, 60, UiLook::Card, kNav), 130));
    w.push_back(tagged(image("btn_14", 405, 40, 96, 60, UiLook::Card, kNav), 131));
    w.push_back(tagged(image("btn_15", 528, 40, 96, 60, UiLook::Card, kNav), 132));
    // Tag 129 is the same tag as mode's shop button.
    w.push_back(tagged(button("btn_10", 700, 40, 100, 52, kBuy), 129));
    // The entry animation pops the three cards and slides both header buttons 80.
    std::vector<UiAnimationPlan> a = {
        anim("xuanguan_in", {pop("btn_13"), pop("btn_14"), pop("btn_15"), slide("ms_1_0", 0, 80), slide("ms_2_0", 0, 80)}),
        anim("xuanguan_test", {pulse("free_vedio_btn")})};
    // Adds one animation per cloud, yun1 to yun8, each sliding its panel 60 sideways over 6
    // frames.
    for (int k = 1; k <= 8; ++k) a.push_back(anim("yun" + num(k), {slide("Panel_yun" + num(k), 60, 0, 6)}));
    return {"Interface/xuanguan.ExportJson", w, a};
}

// Builds the pre-run screen. A scrolling shelf holds the random draw and four props with owned
// counts and prices, beside it sit the mode's best-result plate, the lottery and start buttons,
// and the navigation cards.
UiLayoutPlan ready() {
    // The prop list: items 0 and 1 are empty places the code skips, item 2 the random draw,
    // items 3 to 6 one prop each (shield, sprint, second life, death sprint) with what the player
    // owns and a decimal price. The code charges a prop the price its label shows: these are the
    // props' prices. The random draw's card names the draw's own price, which the drawn prop's
    // is added to.
    const char* props[4] = {"SHIELD", "SPRINT", "2ND LIFE", "DASH"};
    // Each price is written into its prop card's price label, in the order of the names above.
    const int prices[4] = {300, 300, 500, 500};
    // These two spacers fill items 0 and 1 with no look and no text, so the random draw is item 2.
    std::vector<UiWidget> items = {image("Image_shelf", 30, 75, 20, 120, UiLook::None, 0, ""),
                                   image("Image_sign", 30, 140, 20, 16, UiLook::None, 0, "")};
    // The card's second line is the draw's own price from Amounts; its buy button carries tag 144.
    items.push_back(with(image("Image_random", 60, 72, 92, 120, UiLook::Card, kEvent,
                               "RANDOM\n" + amountText("GoldNumber", Amounts::kRandomPropPrice)),
                         {tagged(button("Image", 60, 28, 80, 30, kBuy), 144)}));
    // Prop i goes at x 160 + 100 i, from 160 to 460, with buy tags 145 to 148.
    for (int i = 0; i < 4; ++i) {
        const float x = 160 + 100 * i;
        // The caption ends with a newline, leaving the card's second line empty.
        items.push_back(with(image("Image_prop" + num(i + 1), x, 72, 92, 120, UiLook::Card, 0x3B7DD8,
                                   std::string(props[i]) + "\n"),
                             {image("Image_owned", x - 20, 84, 48, 22, UiLook::Badge, 0x6C7A89, "OWN"),
                              longest(ink(anchored(atlas("propsNum", x + 8, 84, "0"), 0)), "99"),
                              image("Image_coin", x - 30, 58, 26, 26, UiLook::Badge, kGold, "G"),
                              longest(ink(anchored(atlas("propsPrice", x - 12, 58, num(prices[i])), 0)), "500"),
                              tagged(button("Image", x, 28, 80, 30, kBuy), 145 + i)}));
    }
    // The view spans x 30..450, but its content is 520 wide, so the last cards are reached by
    // scrolling.
    UiWidget list = widget(UiKind::Scroll, "ScrollView_81", 240, 190, 420, 150, UiLook::None);
    list.innerW = 520;
    list.innerH = 150;
    list.direction = 2;
    list.children = items;

    // The header carries the "_0" suffix, as on the level map.
    std::vector<UiWidget> w = header("_0");
    // The drawn prop's card sits at the panel's upper right with a "?" badge inside it, and
    // zhanqianbuji_buy pops it.
    w.push_back(with(image("buy_panel", 240, 220, 440, 250, UiLook::Plate, 0, "ITEMS"),
                     {list, with(image("btn_17", 380, 300, 130, 56, UiLook::Card, kEvent, "DRAWN\n"),
                                 {image("Image_138", 380, 289, 110, 24, UiLook::Badge, 0xFFFFFF, "?")})}));
    // The caption opens with a newline, so its first row is empty; rows start 20 below the plate's
    // top and step 26, at x 16.
    w.push_back(rows(image("Image_stats", 620, 138, 210, 70, UiLook::Plate, 0, "\nRANK\nBEST"), 20, 26, 16));
    // The mode's best results, on the plate of their rows.
    w.push_back(with(image("btn_9", 620, 275, 140, 170, UiLook::Picture, 0xD94040, "HERO"),
                     {longest(ink(readsOn(anchored(atlas("btn_11", 712, 153, "0"), 1), "Image_stats")), "99999"),
                      longest(ink(readsOn(anchored(atlas("btn_12", 712, 127, "0"), 1), "Image_stats")), "999999")}));
    // The tags are 120 for the lottery, 109 for start, and 130 to 132 for the navigation cards, as
    // on the level map.
    w.push_back(tagged(button("find_0", 720, 385, 110, 50, kEvent), 120));
    w.push_back(tagged(button("btn_16", 615, 50, 170, 64, kStart), 109));
    w.push_back(tagged(image("btn_13", 80, 45, 96, 60, UiLook::Card, kNav), 130));
    w.push_back(tagged(image("btn_14", 185, 45, 96, 60, UiLook::Card, kNav), 131));
    w.push_back(tagged(image("btn_15", 290, 45, 96, 60, UiLook::Card, kNav), 132));
    // The panel slides in from 480 to the left and the hero picture from 320 to the right; the
    // idle pulse is the start button's.
    return {"Interface/zhanqianbuji.ExportJson",
            w,
            {anim("zhanqianbuji_in", {slide("buy_panel", -480, 0), slide("btn_9", 320, 0)}),
             anim("zhanqianbuji_test", {pulse("btn_16")}),
             anim("zhanqianbuji_buy", {pop("btn_17")})}};
}

// The attribute rows of the role screen's information panel: each figure a whole part and a
// tenth, right and left of the panel's decimal point.
constexpr float kInfoRowTop = 356;
// Rows are 26 apart, the same step the panel's text rows use below.
constexpr float kInfoRowStep = 26;
constexpr float kInfoPanelTop = 410;
// The whole part ends 7 left of x 752 and the tenth starts 7 right of it.
constexpr float kInfoPoint = 752;

// Builds the hero screen: arrows to page heroes, an information panel with attribute bars and
// figures, the upgrade, unlock and select buttons, and a hidden "new hero" veil.
UiLayoutPlan roles() {
    std::vector<UiWidget> info;
    // Seven rows from y 356 down to y 200, one per attribute line after the panel's title.
    for (int k = 1; k <= 7; ++k) {
        const float y = kInfoRowTop - (k - 1) * kInfoRowStep;
        // Only the first five rows get a bar; rows 6 and 7 show figures alone.
        if (k <= 5) info.push_back(bar("Progress" + num(k), 612, y, 140, 14, 60, 0x3FA34D));
        // The whole part is right-anchored so its digits grow leftward away from the point, and
        // the tenth is left-anchored and sized for one digit.
        info.push_back(longest(ink(anchored(atlas("pointL" + num(k), kInfoPoint - 7, y, "0"), 1)), "100"));
        info.push_back(longest(ink(anchored(atlas("pointR" + num(k), kInfoPoint + 7, y, "0"), 0)), "9"));
    }
    // The upgrade button stays where the first-run guide's hole is.
    info.push_back(tagged(with(button("upgradeButton", 510, 139, 150, 64, kBuy, "UPGRADE"),
                               {image("Image_100", 468, 124, 24, 24, UiLook::Badge, kGold, "G"),
                                longest(ink(anchored(atlas("AtlasLabel_85", 486, 124, "0"), 0)), "9999")}),
                          156));
    // Merrow's price as the role screen takes it, which the code never writes: the label ends where
    // the menus' frame "unLock1" paints the diamond.
    const Amounts::Unlock& merrow = Amounts::kCharacterUnlock[Enumerate::kPlayerStyleMerrow - 1];
    // The unlock button carries tag 155 and the upgrade button 156. The price is right-anchored at
    // x 690 and shows the price of the table entry one below Merrow's style value, since the table
    // counts from 0.
    info.push_back(tagged(with(button("unLockBtn", 680, 145, 130, 56, kConfirm, "UNLOCK"),
                               {ink(anchored(atlas("unLockPrice", 690, 129, num(merrow.price)), 1))}),
                          155));
    // Tag 158 here is the same tag world gives its first stake's enter button.
    info.push_back(tagged(button("btn_chuji", 680, 91, 130, 34, kStart, "SELECT"), 158));
    info.push_back(image("btn_15", 510, 88, 90, 24, UiLook::Stamp, kWarn, "MAX"));

    std::vector<UiWidget> w = header("");
    // The left arrow carries tag 1 and the right arrow tag 0.
    w.push_back(tagged(image("btn_13", 25, 200, 40, 80, UiLook::Button, kNav, "<"), 1));
    w.push_back(tagged(image("btn_14", 385, 200, 40, 80, UiLook::Button, kNav, ">"), 0));
    // Every figure shows a whole part and a tenth ("30.0"): attributes 2 and 6 and the fight
    // share too, whose tenth is 0.
    const float panelH = 340;
    // The panel is centred at 410 - 170 = 240, so it spans y 70..410 and its rows start 410 - 356
    // = 54 below its top. Its left edge is 595 - 190 = 405, so the second column, at 752 - 405 =
    // 347, falls on the decimal point.
    w.push_back(with(rows(image("InfoPanel", 595, kInfoPanelTop - panelH / 2, 380, panelH, UiLook::Plate, 0,
                                "HERO\nMAGNET|.\nGOLD %|.\nBIG FORM|.\nSPRINT|.\nLADDER|.\nBONUS %|.\nFIGHT %|."),
                          kInfoPanelTop - kInfoRowTop, kInfoRowStep, 14, kInfoPoint - 405),
                     info));
    // The veil covers the whole 800 by 480 screen, takes touches, and starts hidden;
    // gongxihuode_in pops its picture.
    w.push_back(hidden(touching(with(panel("Panel_12", 400, 240, 800, 480, UiLook::Dim),
                                     {image("Image_light12", 400, 250, 300, 300, UiLook::Glow, 0xFFF2A8, ""),
                                      image("Image_null", 400, 250, 200, 240, UiLook::Picture, 0xD94040, "NEW HERO"),
                                      image("Image_title12", 400, 420, 320, 54, UiLook::Ribbon, kStart, "NEW HERO!")}),
                                true)));
    return {"Interface/renwushengji.ExportJson",
            w,
            {anim("role_up_in", {slide("InfoPanel", 420, 0)}),
             anim("role_up_test", {pulse("btn_chuji")}),
             anim("gongxihuode_in", {pop("Image_null")}),
             anim("gongxihuode_test", {pulse("Image_light12")})}};
}

UiLayoutPlan pets() {
    // The four pets are placed as two rows of two: cards 1 and 2 at y 300, cards 3 and 4 at y 150.
    const uint32_t hues[4] = {0xF19CBB, 0x4FB3A9, 0xE8C547, 0xA78BD4};
    const float cardX[4] = {90, 205, 90, 205};
    const float cardY[4] = {300, 300, 150, 150};
    // Only the first line's bonus percent comes from Amounts; the other perks are fixed text.
    const std::string about[4] = {"PET 1\n+" + num(Amounts::kPetPointsBonusPercent) + "% points\nfree", "PET 2\nmore gold",
                                  "PET 3\nlonger power-ups", "PET 4\nsoon"};
    std::vector<UiWidget> holder;
    // Cards 1 to 3 get a frame, a lock veil and a team ribbon; card 4 gets the frame alone.
    for (int n = 1; n <= 4; ++n) {
        const float x = cardX[n - 1], y = cardY[n - 1];
        // The chosen pet's frame, and either the lock or the team ribbon (a locked pet is in no team).
        std::vector<UiWidget> marks = {image("Show", x, y, 108, 138, UiLook::Frame, kStar, "")};
        if (n < 4) {
            // The veil and the ribbon share group "state" within their card, so each card shows
            // one of them at a time.
            marks.push_back(oneOf(image("Mask", x, y, 100, 130, UiLook::Veil, 0, "LOCKED"), "state"));
            marks.push_back(oneOf(image("Select", x, y + 48, 90, 24, UiLook::Ribbon, kStart, "IN TEAM"), "state"));
        }
        holder.push_back(with(image("Pet" + num(n), x, y, 100, 130, UiLook::Picture, hues[n - 1], "PET " + num(n)), marks));
    }
    // Builds one info panel per pet, all at the same place in group "info", so one shows at a
    // time.
    for (int n = 1; n <= 4; ++n) {
        std::vector<UiWidget> parts;
        if (n < 4) {
            // The three action buttons share one spot and group "action", with tags 141 for buy,
            // 142 for select and 143 for rest.
            parts = {oneOf(tagged(button("buyBtn", 330, 220, 120, 50, kBuy), 141), "action"),
                     oneOf(tagged(button("selectBtn", 330, 220, 120, 50, kStart), 142), "action"),
                     oneOf(tagged(button("unSelectBtn", 330, 220, 120, 50, kSettings), 143), "action")};
        }
        // The price on the row under the perk, as the shop's table charges it, for the pets it
        // sells (card 4 is no pet of the game's: no value of the pet type is made for it).
        int price = 0;
        // Compares each pet type with the card number, so a card gets a price only when its number
        // equals kPetType2's or kPetType3's value; every other card keeps 0 and shows no price.
        for (Enumerate::PetType pet : {Enumerate::kPetType2, Enumerate::kPetType3}) {
            if (pet == n) price = ShopConfigManager::petPrice(pet);
        }
        // A price of 0 adds neither the diamond badge nor the digits.
        if (price > 0) {
            parts.push_back(image("Image_diamond", 438, 256, 26, 26, UiLook::Badge, kDiamond, "\u25C6"));
            parts.push_back(ink(anchored(atlas("AtlasLabel_price", 456, 256, num(price)), 0)));
        }
        // Each panel takes its card's hue and text, with rows from 90 below its top, 44 apart, at
        // x 160.
        holder.push_back(oneOf(with(rows(panel("PetInfo" + num(n), 515, 225, 500, 330, UiLook::Plate, hues[n - 1], about[n - 1]),
                                         90, 44, 160),
                                    parts),
                               "info"));
    }
    std::vector<UiWidget> w = header("");
    // All eight pet widgets, four cards and four info panels, are children of PetPanel, so pet_in
    // slides them in together.
    w.push_back(with(image("PetPanel", 400, 215, 770, 350, UiLook::None), holder));
    // Takes touches across the whole screen; gongxihuode_in pops its picture.
    w.push_back(touching(with(panel("Panel_24", 400, 240, 800, 480, UiLook::Dim),
                              {image("Image_8_0", 400, 250, 220, 220, UiLook::Picture, 0xF19CBB, "NEW PET"),
                               image("Image_title24", 400, 420, 320, 54, UiLook::Ribbon, kStart, "NEW PET!")}),
                         true));
    return {"Interface/pet.ExportJson",
            w,
            {anim("pet_in", {slide("PetPanel", 0, -420)}),
             anim("pet_test", {pulse("Pet1")}),
             anim("gongxihuode_in", {pop("Image_8_0")}),
             anim("gongxihuode_test", {pulse("Image_title24")})}};
}

UiLayoutPlan lottery() {
    // Ball n takes colour (n + row) % 4, so each row starts one colour later than the one above:
    // ball 1 takes index 1, ball 5 index 2, ball 9 index 3.
    const uint32_t balls[4] = {0xE74C3C, 0x3498DB, 0x2ECC71, 0xF1C40F};
    std::vector<UiWidget> w = header("");
    // The same two price texts feed the prize plate's last line and the two draw buttons.
    const std::string goldDraw = amountText("GoldNumber", Amounts::kLotteryGoldCost);
    const std::string diamondDraw = amountText("DiamondNumber", Amounts::kLotteryDiamondCost);
    w.push_back(image("Image_prizes", 250, 320, 320, 130, UiLook::Plate, 0,
                      "PRIZES\n" + num(Amounts::kLotteryGoldPrize) + " gold  /  " +
                          amountText("DiamondNumber", Amounts::kLotteryDiamondPrize) + "  /  " +
                          num(Amounts::kLotteryLifePrize) + " lives\nDRAW: " + goldDraw + " or " + diamondDraw));
    // Tag 149 draws for gold and 150 for diamonds.
    w.push_back(tagged(button("goldBtn", 170, 180, 160, 64, kBuy, "DRAW\n" + goldDraw), 149));
    w.push_back(tagged(button("diamondBtn", 340, 180, 160, 64, kDiamond, "DRAW\n" + diamondDraw), 150));
    // The balls bounce in the window's box x 539..702, y 200..330, in front of the machine.
    w.push_back(board(image("Image_machine", 620, 262, 240, 280, UiLook::Plate, 0, "LOTTERY")));
    // A 4 by 4 grid of balls 40 apart across and 35 down, from (560, 215) to (680, 320), inside
    // the window box named above.
    for (int n = 1; n <= 16; ++n) {
        const int col = (n - 1) % 4, row = (n - 1) / 4;
        w.push_back(image("Ball" + num(n), 560 + 40 * col, 215 + 35 * row, 30, 30, UiLook::Ball, balls[(n + row) % 4], ""));
    }
    // Sits below the balls, at y 101 under the ball window.
    w.push_back(image("resultsBall", 618, 101, 36, 36, UiLook::Ball, 0xFFFFFF, "?"));
    // A hidden full-screen prize veil; gongxihuode_in pops its picture and gongxihuode_test pulses
    // its glow.
    w.push_back(hidden(with(panel("Panel_87", 400, 240, 800, 480, UiLook::Dim),
                            {image("Image_shine87", 400, 250, 280, 280, UiLook::Glow, 0xFFF2A8, ""),
                             image("Image_90", 400, 250, 160, 160, UiLook::Picture, kGold, "PRIZE"),
                             image("Image_title87", 400, 420, 320, 54, UiLook::Ribbon, kStart, "YOU WON!")})));
    return {"Interface/Lottery.ExportJson",
            w,
            {anim("Lottery_in", {slide("Image_prizes", -420, 0), pop("goldBtn"), pop("diamondBtn")}),
             anim("Lottery_test", {pulse("Image_machine")}),
             anim("gongxihuode_in", {pop("Image_90")}),
             anim("gongxihuode_test", {pulse("Image_shine87")})}};
}

// Builds the versus arena: four stake cards inside one plate, each with an enter button, and a
// ribbon holding a hidden results button.
UiLayoutPlan world() {
    // Each stake: what it costs and what a win pays.
    std::vector<UiWidget> tables;
    // Cards are 180 apart, from x 130 to 670, and read Amounts::kStakes entries 0 to 3.
    for (int i = 1; i <= 4; ++i) {
        const float x = 130 + 180 * (i - 1);
        const Amounts::Stake& stake = Amounts::kStakes[i - 1];
        // A stake's cost and prize are both shown in its own currency, and the card's colour
        // follows the same choice.
        const char* currency = stake.isGold ? "GoldNumber" : "DiamondNumber";
        // The enter buttons carry tags 159 to 162; they all share the name "buyBtn_1".
        tables.push_back(with(image("buy_panel" + num(i), x, 215, 160, 230, UiLook::Card, stake.isGold ? kGold : kDiamond,
                                    "STAKE\n" + amountText(currency, stake.cost) + "\nPRIZE\n" +
                                        amountText(currency, stake.prize)),
                              {tagged(button("buyBtn_1", x, 125, 120, 40, kConfirm, "ENTER"), 158 + i)}));
    }
    std::vector<UiWidget> w = header("_0");
    w.push_back(with(image("worldInfo", 400, 225, 760, 320, UiLook::Plate, 0, "VERSUS ARENA"), tables));
    // The results button is hidden and carries tag 163.
    w.push_back(with(image("Image_18", 400, 36, 300, 50, UiLook::Ribbon, kEvent, "FIND A RIVAL"),
                     {hidden(tagged(button("Button_36", 520, 36, 90, 36, kNav, "RESULTS"), 163))}));
    return {"Interface/word.ExportJson",
            w,
            {anim("word_in", {slide("worldInfo", 0, -420)}), anim("word_test", {pulse("Image_18")})}};
}

// Builds the rival search screen: both runners, a VS badge, and a prize plate whose figure is
// sized for the largest stake prize.
UiLayoutPlan matching() {
    // The prize: its word at the left of the plate, the currency and the amount on the right.
    int prize = 0;
    // Starts at 0 and keeps the highest prize, so the digit label's longest text is wide enough
    // for any stake's prize.
    for (const Amounts::Stake& stake : Amounts::kStakes) prize = std::max(prize, stake.prize);
    // The prize plate spans x 250..550, its caption keeps to the first 120 pixels, and the
    // currency badge at 430 and the left-anchored amount at 456 share the rest.
    return {"Interface/pk_Matchingstar.ExportJson",
            {image("Image_title", 400, 420, 420, 56, UiLook::Ribbon, kEvent, "FINDING A RIVAL..."),
             image("Role", 220, 250, 140, 170, UiLook::Picture, 0xD94040, "YOU"),
             image("Image_vs", 400, 250, 100, 100, UiLook::Badge, kWarn, "VS"),
             image("Image_rival", 580, 250, 140, 170, UiLook::Picture, 0x7F8C8D, "?"),
             board(captionLeft(image("Image_stake", 400, 84, 300, 56, UiLook::Card, 0x2B2F36, "PRIZE"), 120)),
             image("type", 430, 84, 32, 32, UiLook::Badge, kGold, "G"),
             longest(readsOn(anchored(atlas("num", 456, 84, "0"), 0), "Image_stake"), num(prize))},
            {anim("pk_Matchingstar_in", {slide("Role", -320, 0), slide("Image_rival", 320, 0)}),
             anim("pk_Matchingstar_test", {pulse("Image_vs")})}};
}

// Windows

UiWidget closeX(const std::string& name, float x, float y, int tag = 110) {
    // A 52-pixel red button captioned "X", tagged 110 unless the caller passes another tag; the
    // online window passes 5, and tagging again after this call also replaces it.
    return tagged(button(name, x, y, 52, 52, kClose, "X"), tag);
}

// Windows differ from screens only in the "Interface/" prefix added here and the window flag.
UiLayoutPlan windowOf(const std::string& file, std::vector<UiWidget> widgets, std::vector<UiAnimationPlan> animations) {
    UiLayoutPlan plan{"Interface/" + file, std::move(widgets), std::move(animations)};
    plan.window = true;
    return plan;
}

/** The congratulation panel of windows and screens: a veil with a light, the prize and a title. */
UiWidget prizePanel(const std::string& name, const std::string& prize, const std::string& light,
                    const std::string& title, std::vector<UiWidget> extra = {}) {
    // The veil, glow, prize and title are centred on the 800 by 480 screen; extra widgets go after
    // these three.
    std::vector<UiWidget> kids = {image(light, 400, 250, 280, 280, UiLook::Glow, 0xFFF2A8, ""),
                                  image(prize, 400, 250, 170, 170, UiLook::Picture, kGold, "PRIZE"),
                                  image(title, 400, 420, 320, 54, UiLook::Ribbon, kStart, "YOU GOT IT!")};
    kids.insert(kids.end(), extra.begin(), extra.end());
    return with(panel(name, 400, 240, 800, 480, UiLook::Dim), kids);
}

// Builds the shop window: two tab check boxes switch between a lives shelf and a gold shelf of
// four boxes each, and a hidden "purchased" veil follows.
UiLayoutPlan shop() {
    // Each box: what it gives and its price in diamonds; the first box of lives is a video.
    std::string lives[4] = {"FREE\n+" + amountText("LifeNumber", Amounts::kVideoLives) + "\nwatch a video"};
    std::string gold[4] = {"GOLD\nmore soon"};
    // Boxes 2 to 4 read deals 0 to 2, from row 0 for lives and row 1 for gold; box 1 of gold stays
    // "more soon".
    for (int n = 2; n <= 4; ++n) {
        const Amounts::Deal &life = Amounts::kShopDeals[0][n - 2], &coins = Amounts::kShopDeals[1][n - 2];
        lives[n - 1] = amountText("LifeNumber", life.amount) + "\n" + amountText("DiamondNumber", life.price);
        gold[n - 1] = amountText("GoldNumber", coins.amount) + "\n" + amountText("DiamondNumber", coins.price);
    }
    // Boxes are 147 apart from x 180 to 621, and their buy buttons carry tags 151 to 154 on both
    // shelves; box 1 says "GET" and the rest "BUY".
    auto boxes = [](const std::string& name, const std::string* deals, uint32_t colour) {
        std::vector<UiWidget> kids;
        for (int n = 1; n <= 4; ++n) {
            const float x = 180 + 147 * (n - 1);
            kids.push_back(with(image("Box" + num(n), x, 205, 130, 240, UiLook::Card, colour, deals[n - 1]),
                                {tagged(button("buyBtn", x, 112, 110, 42, kBuy, n == 1 ? "GET" : "BUY"), 150 + n)}));
        }
        // The two tabs' goods share the shelf: one shows at a time.
        return oneOf(with(panel(name, 400, 205, 590, 260), kids), "tab");
    };
    // The veil holds a plate with the bought item inside it, and gongxihuode_in pops the plate.
    UiWidget result = with(panel("Panel_87", 400, 240, 800, 480, UiLook::Dim),
                           {with(image("Image_89", 400, 250, 300, 300, UiLook::Plate, 0, "PURCHASED"),
                                 {image("Image_90", 400, 240, 160, 160, UiLook::Picture, kGold, "ITEM")})});
    // The lives tab carries tag 0 and the gold tab tag 1, and both shelves are children of
    // shopPanel, so the show pop covers the whole window.
    return windowOf(
        "Supply.ExportJson",
        {with(image("shopPanel", 400, 240, 640, 410, UiLook::Plate, 0, ""),
              {image("Image_ribbon", 400, 410, 240, 46, UiLook::Ribbon, kBuy, "SHOP"),
               tagged(check("TiLiBtn", 250, 360, 150, 40, UiLook::Tab, kTab), 0),
               tagged(check("JinBiBtn", 410, 360, 150, 40, UiLook::Tab, kTab), 1), closeX("closeBtn", 690, 415),
               boxes("TiLiPanel", lives, kLife), boxes("JinBiPanel", gold, kGold)}),
         hidden(result)},
        {anim("show", {pop("shopPanel")}), anim("shop_test", {pulse("Image_ribbon")}),
         anim("gongxihuode_in", {pop("Image_89")}), anim("gongxihuode_test", {pulse("Image_90")})});
}

// Only a plate with a close button, and no animation.
UiLayoutPlan tip() {
    return windowOf("ZuanShiBuZu.ExportJson",
                    {with(image("Image_tip", 400, 240, 420, 220, UiLook::Plate, 0, "NOT ENOUGH DIAMONDS\nvisit the shop"),
                          {closeX("closeBtn", 585, 325)})},
                    {});
}

// Builds the settings window: a sound switch tagged 0 and a controls switch tagged 1, a hidden
// about button tagged 108, and an about panel at the same place as the switches' panel.
UiLayoutPlan settings() {
    // Each switch names the state it is in: ON or OFF, the right- or left-handed controls.
    return windowOf(
        "set.ExportJson",
        {with(image("Image_22", 400, 240, 460, 320, UiLook::Plate, 0, "SETTINGS"),
              {closeX("closeBtn", 605, 375),
               with(panel("SetPanel", 400, 220, 400, 200, UiLook::None),
                    {hidden(tagged(button("Image_73", 400, 140, 140, 44, kNav, "ABOUT"), 108)),
                     image("Image_music", 315, 260, 150, 40, UiLook::Ribbon, kSettings, "SOUND"),
                     tagged(check("btn_Sound", 485, 260, 120, 44, UiLook::Toggle, kConfirm, "ON|OFF"), 0),
                     image("Image_hand", 315, 190, 150, 40, UiLook::Ribbon, kSettings, "CONTROLS"),
                     tagged(check("btn_Operation", 485, 190, 120, 44, UiLook::Toggle, kConfirm, "RIGHT|LEFT"), 1)}),
               panel("AboutPanel", 400, 220, 400, 200, UiLook::Plate, 0, "ABOUT\nplaceholder build")})},
        {anim("set_in", {pop("Image_22")})});
}

// The yes button carries tag 109 and the no button 110, the same tag closeX gives by default.
UiLayoutPlan exitWindow() {
    return windowOf("exitWindow.ExportJson",
                    {with(image("Image_exit", 400, 240, 420, 220, UiLook::Plate, 0, "QUIT THE GAME?"),
                          {tagged(button("yesbtn", 310, 190, 140, 56, kConfirm), 109),
                           tagged(button("nobtn", 490, 190, 140, 56, kClose), 110)})},
                    {anim("showIn", {pop("Image_exit")})});
}

// Inner size equals the view's size, and the direction is 1 where the scroll views use 2.
UiWidget listView(const std::string& name, float x, float y, float w, float h, std::vector<UiWidget> items) {
    UiWidget list = widget(UiKind::List, name, x, y, w, h, UiLook::None);
    list.innerW = w;
    list.innerH = h;
    list.direction = 1;
    list.children = std::move(items);
    return list;
}

// Builds the ranking window: two tabs tagged 0 and 1 switch between two ten-row lists at the same
// spot, one lightly tinted blue and one lightly tinted red.
UiLayoutPlan rank() {
    // Light rows: the code writes the names in blue (25, 114, 171), which reads on light only.
    auto rankRows = [](uint32_t colour) {
        std::vector<UiWidget> items;
        for (int i = 1; i <= 10; ++i) {
            items.push_back(with(image("rankRow", 280, 22, 560, 44, UiLook::Card, colour, ""),
                                 {longest(ink(anchored(atlas("mingci", 14, 22, num(i)), 0)), "9999"),
                                  image("touxiang", 100, 22, 36, 36, UiLook::Badge, 0xD94040, ""),
                                  longest(label("mingzi", 260, 22, "PLAYER", 18, 0x1972AB), "\u8FFD\u98CE\u5C11\u5E74"),
                                  longest(ink(anchored(atlas("defen", 540, 22, "0"), 1)), "999999")}));
        }
        return items;
    };
    // Both lists share group "tab", so the code shows one of them at a time.
    return windowOf("Rank.ExportJson",
                    {with(image("RankPanel", 400, 240, 620, 430, UiLook::Plate, 0, ""),
                          {tagged(check("LevelBtn", 300, 415, 150, 40, UiLook::Tab, kTab), 0),
                           tagged(check("LoopBtn", 460, 415, 150, 40, UiLook::Tab, kTab), 1),
                           closeX("closeBtn", 680, 420),
                           oneOf(listView("LevelList", 400, 210, 580, 340, rankRows(0xF0F5FA)), "tab"),
                           oneOf(listView("LevelList_0", 400, 210, 580, 340, rankRows(0xFAF1F1)), "tab")})},
                    {anim("show", {pop("RankPanel")})});
}

// Builds the versus results window: a list of six rows, each showing the rival, the stake's
// currency and amount, and either a result button tagged 165 or a waiting mark.
UiLayoutPlan pkInfo() {
    std::vector<UiWidget> items;
    for (int i = 0; i < 6; ++i) {
        // A finished match shows its result button, a running one the waiting mark.
        items.push_back(with(image("resultRow", 280, 25, 560, 50, UiLook::Card, 0xFAF1F1, ""),
                             {image("head", 32, 25, 36, 36, UiLook::Badge, 0xD94040, ""),
                              longest(label("name", 160, 25, "RIVAL", 18, 0x2B2F36), "ioiouopiuo"),
                              image("type", 290, 25, 28, 28, UiLook::Badge, kGold, "G"),
                              longest(ink(anchored(atlas("num", 312, 25, "0"), 0)), "9999"),
                              oneOf(tagged(button("result", 490, 25, 100, 36, kNav, "RESULT"), 165), "state"),
                              oneOf(image("wait", 490, 25, 100, 36, UiLook::Badge, kSettings, "WAIT"), "state")}));
    }
    // The list is 330 tall, so its six 50-pixel rows take 300 of it.
    return windowOf("pk_xinxi.ExportJson",
                    {with(image("panel", 400, 240, 620, 430, UiLook::Plate, 0, "VERSUS RESULTS"),
                          {closeX("closeBtn", 680, 420), listView("resultList", 400, 210, 580, 330, items)})},
                    {anim("pk_xinxi_in", {pop("panel")})});
}

// Builds the versus verdict window: folded win and lose ribbons in group "verdict", the two
// scores, and an OK button tagged 110.
UiLayoutPlan pkResult() {
    // The verdict's ribbon over a board with both runs' points. A won verdict comes with the run's
    // lollipop reward, which the code pops at (400, 288) over everything and lets rise 80 as it
    // fades, its "X n" white beside it: that band of the board is kept clear, and the board dark.
    // The idle pulse is the button's, which both verdicts show.
    UiLayoutPlan plan = windowOf(
        "pk_win_lost.ExportJson",
        {with(board(image("Image_board", 400, 220, 520, 360, UiLook::Slate, 0, "")),
              {oneOf(folded(image("Image_win", 400, 425, 300, 58, UiLook::Ribbon, kStart, "YOU WIN!")), "verdict"),
               oneOf(folded(image("Image_lost", 400, 425, 300, 58, UiLook::Ribbon, kWarn, "YOU LOSE")), "verdict"),
               with(image("btn_6", 290, 170, 200, 90, UiLook::Card, 0x3B7DD8, "YOU\n"),
                    {longest(ink(atlas("AtlasLabel", 290, 155, "0")), "999999")}),
               with(image("btn_8", 510, 170, 200, 90, UiLook::Card, 0xC0392B, "RIVAL\n"),
                    {longest(ink(atlas("AtlasLabel", 510, 155, "0")), "999999")}),
               touching(tagged(button("btn_confirm", 400, 75, 160, 56, kConfirm, "OK"), 110), true)})},
        {anim("pk_win", {unfold("Image_win")}), anim("pk_lost", {unfold("Image_lost")}),
         anim("pk_win_test", {pulse("btn_confirm")})});
    // pk_win and pk_lost each unfold one ribbon, so the code picks the verdict by the animation it
    // plays.
    return plan;
}

// Builds the daily mission window: a mission plate, a "done / target" pair of counters around a
// slash, a progress bar at 0, two reward badges, the kind badge in the corner, and the receive
// button tagged 164.
UiLayoutPlan missions() {
    // The mission's kind in the corner: a set of missions with its number, or the hero mission.
    return windowOf(
        "meiri.ExportJson",
        {with(image("meiri_panel", 400, 240, 560, 360, UiLook::Plate, 0, "DAILY MISSION"),
              {image("btn1", 400, 330, 440, 50, UiLook::Card, kNav, "MISSION"),
               longest(ink(anchored(atlas("AtlasLabel_1", 380, 270, "0"), 1)), "9999"),
               image("Image_slash", 400, 270, 30, 30, UiLook::Badge, 0xFFFFFF, "/"),
               longest(ink(anchored(atlas("AtlasLabel_2", 420, 270, "0"), 0)), "9999"),
               bar("ProgressBar_72", 400, 235, 360, 18, 0, kConfirm),
               image("btn2", 340, 170, 56, 56, UiLook::Badge, kGold, "?"), image("btn3", 460, 170, 56, 56, UiLook::Badge, kGold, "?"),
               oneOf(with(captionLeft(image("btn6", 195, 384, 110, 32, UiLook::Badge, 0x6A3FA0, "SET"), 62),
                          {longest(anchored(atlas("AtlasLabel", 205, 384, "0"), 0), "99")}),
                     "kind"),
               oneOf(image("btn7", 195, 384, 110, 32, UiLook::Badge, kWarn, "HERO"), "kind"),
               tagged(touching(button("btn4", 400, 100, 160, 52, kConfirm, "RECEIVE"), true), 164),
               tagged(touching(closeX("closeBtn", 655, 395), true), 110)})},
        {anim("meiri_in", {pop("meiri_panel")})});
}

// Builds the sign-in window: nine day cards, each with a tick and a frame, a receive button, and a
// prize veil made by prizePanel.
UiLayoutPlan daily() {
    std::vector<UiWidget> cards;
    for (int d = 1; d <= 9; ++d) {
        // Days 1 to 5 run from x 160 to 640 at y 320, and days 6 to 9 from 220 to 580 at y 200, so
        // the shorter row is centred under the longer one.
        const float x = d <= 5 ? 160 + 120 * (d - 1) : 220 + 120 * (d - 6);
        const float y = d <= 5 ? 320 : 200;
        // The tick of a day taken sits in the strip the reward's line keeps clear.
        UiWidget day = image("day" + num(d), x, y, 100, 104, UiLook::Card, kBuy, "DAY " + num(d) + "\n" + goodsText(Amounts::kSigninRewards[d - 1]));
        // Keeps the card's bottom 24 pixels free of text.
        day.textBottom = 24;
        // The tick at y - 38 spans 14 to 38 above the card's bottom edge at y - 52, so it sits in
        // the kept strip. The frame is 8 larger each way than the card.
        cards.push_back(with(day, {image("Image_11", x, y - 38, 24, 24, UiLook::Badge, kConfirm, "\u2713"),
                                   image("Image_10", x, y, 108, 112, UiLook::Frame, kStar, "")}));
    }
    // Has no tag set, unlike the receive buttons of missions and carnival, which carry 164.
    cards.push_back(touching(button("btn_lingqu", 400, 110, 170, 54, kConfirm, "RECEIVE"), true));
    return windowOf("denglujiangli.ExportJson",
                    {with(image("denglu_panel", 400, 235, 680, 400, UiLook::Plate, 0, "DAILY SIGN-IN"), cards),
                     prizePanel("Panel_106", "Image_8_0", "Image_shine106", "Image_title106")},
                    {anim("denglujiangli_in", {pop("denglu_panel")}), anim("gongxihuode_in", {pop("Image_8_0")}),
                     anim("gongxihuode_test", {pulse("Image_shine106")})});
}

// Builds the online rewards window: four cards, each naming its wait in minutes and its goods,
// with a claim button under each, a hidden countdown, and a close button tagged 5.
UiLayoutPlan online() {
    std::vector<UiWidget> kids;
    for (int n = 1; n <= 4; ++n) {
        const float x = 190 + 140 * (n - 1);
        // The minutes online it waits for, then each of its goods on a line.
        const Amounts::OnlineReward& reward = Amounts::kOnlineRewards[n - 1];
        // The division is integer division, so 90 seconds shows "1 MIN".
        std::string prize = num(reward.seconds / 60) + " MIN";
        for (const Amounts::Goods& goods : reward.goods) {
            // A goods entry with a zero key adds no line.
            if (goods.key) prize += "\n" + goodsText(goods);
        }
        // The reward's lines stay above the button (ready, waiting or taken).
        kids.push_back(with(image("card" + num(n), x, 225, 120, 200, UiLook::Card, kEvent, prize),
                            {button("btn", x, 150, 100, 40, kConfirm, "CLAIM")}));
    }
    kids.push_back(hidden(label("Label_6", 400, 360, "00:00", 20, 0x2B2F36)));
    // Replaces closeX's tag 110 with 5.
    kids.push_back(tagged(closeX("closeBtn", 655, 375), 5));
    return windowOf("onLineWindow.ExportJson",
                    {with(image("Image_online", 400, 240, 600, 320, UiLook::Plate, 0, "ONLINE REWARDS"), kids)},
                    {anim("show_In", {pop("Image_online")})});
}

// Builds the carnival window: seven day cards with a "DONE" veil and a hidden frame for today, a
// receive button tagged 164, a close button tagged 110, and a hidden prize veil that takes no
// touches.
UiLayoutPlan carnival() {
    std::vector<UiWidget> kids;
    for (int d = 1; d <= 7; ++d) {
        // Days 1 to 4 run from x 190 to 610 at y 300, and days 5 to 7 from 260 to 540 at y 182,
        // centred under them.
        const float x = d <= 4 ? 190 + 140 * (d - 1) : 260 + 140 * (d - 5);
        const float y = d <= 4 ? 300 : 182;
        // A day taken is veiled, its word in the strip the prize's line keeps clear.
        UiWidget day = image("d" + num(d), x, y, 110, 104, UiLook::Card, 0xE85A8A, "DAY " + num(d) + "\n" + goodsText(Amounts::kCarnivalRewards[d - 1]));
        // Keeps the bottom 26 pixels clear, and the veil's text at 104 - 17 = 87 from the top
        // lands in that strip.
        day.textBottom = 26;
        UiWidget mask = image("mask", x, y, 110, 104, UiLook::Veil, 0, "DONE");
        mask.textTop = 104 - 17;
        // The day the receive button gives is framed.
        kids.push_back(with(day, {mask, hidden(image("today", x, y, 118, 112, UiLook::Frame, kStar, ""))}));
    }
    kids.push_back(tagged(touching(button("btn", 400, 88, 170, 52, kConfirm, "RECEIVE"), true), 164));
    kids.push_back(tagged(touching(closeX("closeBtn", 665, 395), true), 110));
    UiWidget result = with(panel("Panel_20", 400, 240, 800, 480, UiLook::Dim),
                           {image("Image_25", 400, 250, 280, 280, UiLook::Glow, 0xFFF2A8, ""),
                            image("Image_22", 400, 250, 170, 170, UiLook::Picture, 0xE85A8A, "PRIZE")});
    // The result veil is hidden and has touches turned off, unlike the other windows' full-screen
    // veils.
    return windowOf("Carnival.ExportJson",
                    {with(image("Box", 400, 240, 640, 400, UiLook::Plate, 0, "CARNIVAL"), kids),
                     hidden(touching(result, false))},
                    {anim("showIn", {pop("Box")})});
}

// Builds the lollipop exchange window: one list row per offer, price then goods, each with a swap
// button, and the player's lollipop count in its own pill.
UiLayoutPlan lollipop() {
    std::vector<UiWidget> items;
    for (const Amounts::LollipopOffer& offer : Amounts::kLollipopOffers) {
        const std::string caption = amountText("Lollipop", offer.price) + "  >  " + goodsText(offer.goods);
        // The row is 520 wide and its caption keeps to the left 420, leaving the swap button at x
        // 470 (430..510) clear of the text.
        items.push_back(with(captionLeft(image("offer", 260, 21, 520, 42, UiLook::Card, 0xE85A8A, caption), 420),
                             {button("Btn", 470, 21, 80, 34, kConfirm, "SWAP")}));
    }
    // Holds as many rows as kLollipopOffers has, each 42 tall, in a 280-tall view.
    UiWidget list = listView("ListView_4", 400, 190, 520, 280, items);
    // The player's lollipops inside their own pill, under the title.
    return windowOf(
        "Lollipop.ExportJson",
        {with(image("Box", 400, 235, 600, 400, UiLook::Plate, 0, "LOLLIPOP SHOP"),
              {list, captionLeft(image("Image_have", 230, 362, 180, 30, UiLook::Badge, 0xE85A8A, "YOU HAVE"), 110),
               longest(ink(readsOn(anchored(atlas("num", 252, 362, "0"), 0), "Image_have")), "9999"),
               tagged(touching(closeX("Button_41", 660, 395), true), 6)}),
         hidden(with(panel("Panel_19", 400, 240, 800, 480, UiLook::Dim),
                     {image("Image_20", 400, 250, 260, 260, UiLook::Glow, 0xFFF2A8, ""),
                      image("Image_21", 400, 250, 100, 100, UiLook::Picture, 0xE85A8A, "PRIZE")}))},
        {anim("showIn", {pop("Box")})});
}

// Its close button is built with button() directly, so it gets no tag here, unlike closeX's 110.
UiLayoutPlan complaints() {
    return windowOf("complaintsWindow.ExportJson",
                    {with(image("Image_1", 400, 240, 460, 260, UiLook::Plate, 0, "FEEDBACK\ntell us what you think"),
                          {touching(button("closeBtn", 605, 345, 52, 52, kClose, "X"), true)})},
                    {});
}

// As in the feedback window, the close button has no tag set here.
UiLayoutPlan vip() {
    return windowOf("vip.ExportJson",
                    {with(image("btn_1", 400, 240, 460, 280, UiLook::Plate, 0, "VIP GIFT\ncoming soon"),
                          {touching(button("closeBtn_0", 605, 355, 52, 52, kClose, "X"), true)})},
                    {anim("vip_in", {pop("btn_1")})});
}

// Same shape as the VIP window, with its own close button and its own pop.
UiLayoutPlan mount() {
    return windowOf("mount.ExportJson",
                    {with(image("Image_1", 400, 240, 460, 280, UiLook::Plate, 0, "MOUNTS\ncoming soon"),
                          {touching(button("closeBtn", 605, 355, 52, 52, kClose, "X"), true)})},
                    {anim("mount_in", {pop("Image_1")})});
}

// The run's layouts

UiLayoutPlan hud() {
    // The code shows its banners on the world, under this layout: the bonus or lollipop banner
    // at x 10 to about 260 around y 384 (288 in a versus run), and at the end of a won level the
    // congratulation at x 190..610, y 315..405. The bars stay out of both, in the second row.
    auto progress = [](int n, float x, float y, const std::string& caption, uint32_t colour, bool rate) {
        // The bar starts 5 right of the frame's centre, is 130 long, and the percent digits are
        // right-anchored at x + 126; the boss bar passes false and shows no percent.
        std::vector<UiWidget> kids = {bar("Pro", x + 5, y, 130, 14, 0, colour)};
        if (rate) kids.push_back(longest(anchored(atlas("Rate", x + 126, y, "0"), 1), "100"));
        // The whole frame is folded, so a bar stays unseen until Pro1, Pro2 or Pro3 unfolds it.
        return folded(with(image("ProgressBar" + num(n), x, y, 270, 26, UiLook::BarFrame, 0x2B2F36, caption), kids));
    };
    // Builds the run's controls, the distance and score plates with right-anchored counters, the
    // folded goal panel with four goal kinds in group "task", the three bars, and the folded rival
    // panel.
    std::vector<UiWidget> w = {
        touching(button("Slide", 80, 70, 120, 96, 0x3B7DD8, "SLIDE"), true),
        touching(button("Attack", 590, 70, 120, 96, 0xD94040, "ATTACK"), true),
        touching(button("Jump", 720, 70, 120, 96, kConfirm, "JUMP"), true),
        touching(button("Pause", 765, 449, 56, 50, kSettings, "II"), true),
        board(image("Image_distance", 330, 455, 170, 36, UiLook::BarFrame, 0x2B2F36, "M")),
        longest(readsOn(anchored(atlas("distance", 405, 455, "0"), 1), "Image_distance"), "99999"),
        board(image("Image_score", 530, 455, 170, 36, UiLook::BarFrame, 0x2B2F36, "PTS")),
        longest(readsOn(anchored(atlas("show", 605, 455, "0"), 1), "Image_score"), "999999"),
        // The goal of a level run: its kind under the panel, its target in it.
        folded(with(image("goal_panel", 120, 455, 210, 36, UiLook::BarFrame, 0x2B2F36, "GOAL"),
                    {oneOf(folded(image("task1", 60, 424, 76, 20, UiLook::Badge, kNav, "DIST")), "task"),
                     oneOf(folded(image("task2", 60, 424, 76, 20, UiLook::Badge, kWarn, "KILLS")), "task"),
                     oneOf(folded(image("task3", 60, 424, 76, 20, UiLook::Badge, kEvent, "PERFECT")), "task"),
                     oneOf(folded(image("task4", 60, 424, 76, 20, UiLook::Badge, kBuy, "POINTS")), "task"),
                     longest(anchored(atlas("target", 215, 455, "0"), 1), "99999")})),
        oneOf(progress(1, 400, 421, "POWER", kGold, true), "bar"),
        oneOf(progress(2, 400, 421, "TIME", kConfirm, true), "bar"),
        progress(3, 400, 352, "BOSS", kWarn, false),
        folded(with(image("world", 640, 421, 190, 26, UiLook::BarFrame, 0x2B2F36, "RIVAL"),
                    {longest(anchored(atlas("pkpoints", 730, 421, "0"), 1), "999999"),
                     folded(image("Image_pkfail", 640, 392, 110, 26, UiLook::Stamp, kWarn, "FAILED"))})),
    };
    // Controls come first, then bars, then versus, then goals; the code selects each arrangement
    // by its name.
    std::vector<UiAnimationPlan> a;
    // Controls: the layout holds the right-handed arrangement; the left-handed one mirrors it.
    // The normal arrangement has no attack button: it goes below the screen.
    const float jumpX = 720, slideX = 80, attackX = 590;
    // The attack button's place moves it down 300 in one frame, from y 70 to y -230, below the
    // screen.
    a.push_back(anim("NormalMode", {slide("Jump", 0, -160), slide("Slide", 0, -160), place("Attack", 0, -300, 1)}));
    a.push_back(anim("AttackMode", {slide("Jump", 0, -160), slide("Slide", 0, -160), slide("Attack", 0, -160)}));
    // The offsets are -640 and +640, so Jump moves to x 80 and Slide to x 720, swapping sides.
    a.push_back(anim("NormalMode_left",
                     {place("Jump", slideX - jumpX, 0), place("Slide", jumpX - slideX, 0), place("Attack", 0, -300, 1)}));
    // (800 - 590) - 590 = -380 moves Attack to x 210, its mirror position about the screen's
    // centre at 400.
    a.push_back(anim("AttackMode_left", {place("Jump", slideX - jumpX, 0), place("Slide", jumpX - slideX, 0),
                                         place("Attack", (800 - attackX) - attackX, 0)}));
    // Pro1 and Pro2 each hide the other two bars; Pro3 only unfolds the boss bar, which sits lower
    // at y 352 and can show with either of the others.
    a.push_back(anim("Pro1", {unfold("ProgressBar1"), hide("ProgressBar2"), hide("ProgressBar3")}));
    a.push_back(anim("Pro2", {unfold("ProgressBar2"), hide("ProgressBar1"), hide("ProgressBar3")}));
    a.push_back(anim("Pro3", {unfold("ProgressBar3")}));
    a.push_back(anim("pk0", {hide("world")}));
    // pk1 to pk5 all make the same step, unfolding the rival panel.
    for (int k = 1; k <= 5; ++k) a.push_back(anim("pk" + num(k), {unfold("world")}));
    a.push_back(anim("Task0", {hide("goal_panel")}));
    // Each goal animation unfolds both the panel and its own kind badge.
    for (int k = 1; k <= 4; ++k) a.push_back(anim("Task" + num(k), {unfold("goal_panel"), unfold("task" + num(k))}));
    a.push_back(anim("pkfailed", {unfold("Image_pkfail")}));
    // The run's HUD lives under "map/UI/" rather than "Interface/", so it is built as a plain plan
    // and not through windowOf.
    return {"map/UI/MissionMode.ExportJson", w, a};
}

// Builds the first-run guide: the help plate, a folded "tap to continue" ribbon, and a clear
// full-screen button that takes the tap.
UiLayoutPlan guide() {
    // Worded for every run it may open over: the buttons by their names (they swap sides with the
    // controls setting), and attacking only where a level shows its button.
    UiLayoutPlan plan{
        "map/UI/NewGuide.ExportJson",
        {image("guide_panel", 400, 270, 580, 300, UiLook::Plate, 0,
               "HOW TO RUN\nJUMP: tap it, tap again in the air to jump twice\nSLIDE: hold it to slide under\n"
               "jump over gaps and boxes on the road\nlevels with an ATTACK button: hit enemies\ncollect coins and power-ups"),
         folded(image("guide_tip", 400, 80, 320, 48, UiLook::Ribbon, kStart, "TAP TO CONTINUE")),
         touching(widget(UiKind::Button, "guide_button", 400, 240, 800, 480, UiLook::Clear), true)},
        {anim("in", {pop("guide_panel")}), anim("cotinue", {unfold("guide_tip")}), anim("out", {pulse("guide_panel", 3)})}};
    // The guide is a window but lives under "map/UI/", which windowOf's "Interface/" prefix would
    // not give, so the flag is set by hand.
    plan.window = true;
    return plan;
}

// Builds the revive window: the video button, a close button, and a folded badge that fuhuo_num
// unfolds and num0_in pulses.
UiLayoutPlan revive() {
    return windowOf("fuhuo.ExportJson",
                    // The revive is paid for by watching a rewarded video: the words say so.
                    {with(image("fuhuo_panel", 400, 240, 440, 280, UiLook::Plate, 0, "REVIVE?\nwatch a video to run on"),
                          {touching(button("free_fuhuo_btn", 400, 150, 190, 56, kConfirm, "WATCH VIDEO"), true),
                           touching(button("closeBtn", 595, 355, 52, 52, kClose, "X"), true),
                           folded(image("Image_num", 400, 250, 110, 44, UiLook::Badge, kBuy, "\u25B6 AD"))})},
                    {anim("fuhuo_in", {pop("fuhuo_panel")}), anim("fuhuo_num", {unfold("Image_num")}),
                     anim("num0_in", {pulse("Image_num", 4)})});
}

// Builds a gift window at the given path with one offer line and a gift picture in the given
// colour; the two gifts differ only in these arguments.
UiLayoutPlan gift(const std::string& file, const std::string& offer, uint32_t colour) {
    return windowOf(file,
                    {with(image("Image_2", 400, 240, 440, 300, UiLook::Plate, 0, "LUCKY GIFT\n" + offer),
                          {image("Image_gift", 400, 250, 120, 110, UiLook::Picture, colour, "GIFT"),
                           touching(button("libao_buybtn", 400, 140, 180, 58, kBuy, "GET IT"), true),
                           touching(button("closeBtn", 595, 365, 52, 52, kClose, "X"), true),
                           image("Image_hand", 480, 110, 64, 64, UiLook::Hand, 0xF5D0A9, "")})},
                    {anim("xingyunlibao_normal_in", {pop("Image_2")}), anim("hand", {slide("Image_hand", 24, -24, 6)}),
                     anim("xingyunlibao_normal_test", {pulse("Image_gift")}), anim("in", {pop("Image_2")}),
                     anim("run", {pulse("Image_gift")})});
}

// A single plate with an OK button; pk_Matchingend_test pulses that button.
UiLayoutPlan pkEnd() {
    // The player's run has ended while the rival still runs: no verdict yet, and nothing paid.
    return windowOf("pk_Matchingend.ExportJson",
                    {with(image("Image_end", 400, 240, 460, 260, UiLook::Plate, 0,
                                "YOUR RUN IS OVER\nyour rival is still running\nno prize this time"),
                          {touching(button("btn_9", 400, 150, 160, 56, kConfirm, "OK"), true)})},
                    {anim("pk_Matchingend_in", {pop("Image_end")}), anim("pk_Matchingend_test", {pulse("btn_9")})});
}

// Builds the end-of-run board: four right-anchored figures on the board's rows, three folded mode
// badges in group "mode", a folded record stamp, and the continue and stronger buttons below the
// board.
UiLayoutPlan settlement() {
    // The code pops its lollipop reward at (400, 288) and lets it rise 80 as it fades, its "X n"
    // white beside it: that band of the dark board is kept clear. The record stamp is beside the
    // best score.
    const char* labels[4] = {"MaxPoints", "ShowTime", "Distance", "Charge"};
    // The board's top edge is y 440. The figures sit 226 + 28 i below it: at y 214, 186, 158 and
    // 130.
    const float boardTop = 440, rowTop = 226, rowStep = 28;
    std::vector<UiWidget> figures;
    for (int i = 0; i < 4; ++i) {
        // The figures are right-anchored at x 610 and sized for six digits.
        figures.push_back(longest(anchored(atlas(labels[i], 610, boardTop - rowTop - rowStep * i, "0"), 1), "999999"));
    }
    // The board is centred at 440 - 177.5 = 262.5 with height 355, so it spans y 85..440 and its
    // top matches boardTop. The buttons at y 45 sit below it.
    return {"Interface/win.ExportJson",
            {with(board(rows(image("PointBoard", 400, boardTop - 177.5f, 560, 355, UiLook::Slate, 0,
                                   "\nBEST\nSCORE\nDISTANCE\nGOLD"),
                             rowTop, rowStep, 40)),
                  concat({image("Image_title", 400, 452, 360, 52, UiLook::Ribbon, kMode, "RUN OVER")}, figures)),
             oneOf(folded(image("Image_mode1", 400, 411, 200, 26, UiLook::Badge, 0xD9822B, "BOSS")), "mode"),
             oneOf(folded(image("Image_mode2", 400, 411, 200, 26, UiLook::Badge, kConfirm, "ENDLESS")), "mode"),
             oneOf(folded(image("Image_mode3", 400, 411, 200, 26, UiLook::Badge, kWarn, "VERSUS")), "mode"),
             folded(image("Image_record", 390, boardTop - rowTop, 140, 28, UiLook::Stamp, kWarn, "NEW RECORD!")),
             touching(button("continue", 290, 45, 190, 60, kConfirm, "CONTINUE"), true),
             touching(button("BeStronger", 510, 45, 190, 60, kBuy, "GET STRONGER"), true)},
            {anim("win_in", {pop("PointBoard")}), anim("win_mode_1", {unfold("Image_mode1")}),
             anim("win_mode_2", {unfold("Image_mode2")}), anim("win_mode_3", {unfold("Image_mode3")}),
             anim("win_test", {pulse("continue")}), anim("win_highest", {unfold("Image_record")})}};
}

// Builds the level result window: glow and three folded stars, clear and fail ribbons in group
// "outcome", four hidden goal cards in group "goal", a folded done stamp, and the continue and
// stronger buttons.
UiLayoutPlan levelResult() {
    // The verdict's ribbon over a dark board. A won level comes with its lollipop reward, which
    // the code pops at (400, 288) over everything and lets rise 80 as it fades, its "X n" white
    // beside it: that band of the board is kept clear. Below it the stars, the level's goal (its
    // kind named as the goal, the target the code writes at the right) and the buttons.
    const struct {
        const char* name;
        const char* caption;
    } goals[4] = {{"renwu1", "GOAL: SCORE"}, {"renwu2", "GOAL: RUN (M)"}, {"renwu3", "GOAL: PERFECT HITS"},
                  {"renwu4", "GOAL: DEFEAT"}};
    // The middle star sits at 226, 14 higher than the side stars at 212, on the glow's centre.
    std::vector<UiWidget> kids = {folded(image("Image_90", 400, 226, 96, 96, UiLook::Glow, 0xFFF2A8, "")),
                                  folded(image("star1", 330, 212, 56, 56, UiLook::Badge, kStar, "\u2605")),
                                  folded(image("star2", 400, 226, 56, 56, UiLook::Badge, kStar, "\u2605")),
                                  folded(image("star3", 470, 212, 56, 56, UiLook::Badge, kStar, "\u2605")),
                                  oneOf(folded(image("Image_clear", 400, 440, 280, 54, UiLook::Ribbon, kStart, "CLEAR!")), "outcome"),
                                  oneOf(folded(image("Image_fail", 400, 440, 280, 54, UiLook::Ribbon, kWarn, "FAILED")), "outcome")};
    // Each goal card spans x 210..530 and its caption keeps to the left 200, so the right-anchored
    // target at x 520 lands in the remaining 120.
    for (const auto& g : goals) {
        kids.push_back(oneOf(hidden(with(captionLeft(image(g.name, 370, 148, 320, 44, UiLook::Card, kNav, g.caption), 200),
                                         {longest(ink(anchored(atlas("AtlasLabel", 520, 148, "0"), 1)), "99999")})),
                             "goal"));
    }
    // The stamp at x 600 sits just right of the goal card's right edge at 530, on the same row.
    kids.push_back(folded(image("Image_complete", 600, 148, 110, 34, UiLook::Stamp, kConfirm, "DONE!")));
    kids.push_back(touching(button("btn_countie", 290, 72, 170, 56, kConfirm, "CONTINUE"), true));
    kids.push_back(touching(button("btn_strong", 510, 72, 170, 56, kBuy, "STRONGER"), true));
    // The board spans y 20..450, and the win animations unfold each star and the done stamp one at
    // a time.
    return windowOf("guoguanrenwu_2.ExportJson",
                    {with(board(image("renwu_panel", 400, 235, 540, 430, UiLook::Slate, 0, "")), kids)},
                    {anim("guoguanrenwu_win", {unfold("Image_clear")}), anim("guoguanrenwu_lost", {unfold("Image_fail")}),
                     anim("guoguanrenwu_test", {pulse("Image_90")}), anim("guoguanrenwu_win1", {unfold("star1")}),
                     anim("guoguanrenwu_win2", {unfold("star2")}), anim("guoguanrenwu_win3", {unfold("star3")}),
                     anim("guoguanrenwu_win4", {unfold("Image_complete")})});
}

// Builds every plan in a fixed order: screens, then windows, then the run's layouts.
std::vector<UiLayoutPlan> makeLayouts() {
    return {cover(),
            mode(),
            levelMap(),
            ready(),
            roles(),
            pets(),
            lottery(),
            world(),
            matching(),
            shop(),
            tip(),
            settings(),
            exitWindow(),
            rank(),
            pkInfo(),
            pkResult(),
            missions(),
            daily(),
            online(),
            carnival(),
            lollipop(),
            complaints(),
            vip(),
            mount(),
            hud(),
            guide(),
            revive(),
            gift("ZorvGift.ExportJson", num(Amounts::kDiamondGift.amount) + " DIAMOND FREE", kDiamond),
            gift("PassGift.ExportJson", num(Amounts::kGoldGift.amount) + " GOLD FREE", kGold),
            pkEnd(),
            settlement(),
            levelResult()};
}

}  // namespace

// The local static is built on the first call, and C++ makes that one-time setup thread-safe.
// Later calls return a reference to the same list, which lasts until the program ends.
const std::vector<UiLayoutPlan>& uiLayouts() {
    static const std::vector<UiLayoutPlan> layouts = makeLayouts();
    return layouts;
}

// Visits every widget in a plan depth first, each parent before its children and siblings in list
// order, down any depth.
void forEachWidget(const UiLayoutPlan& plan, const std::function<void(const UiWidget&)>& visit) {
    // The lambda captures walk by reference, so it can call itself; it is only called after the
    // declaration completes.
    const std::function<void(const UiWidget&)> walk = [&](const UiWidget& w) {
        visit(w);
        for (const UiWidget& c : w.children) walk(c);
    };
    // The top-level widgets are walked in the order the plan lists them.
    for (const UiWidget& w : plan.widgets) walk(w);
}

// Gives the default caption for a widget name. A name the table does not know is returned as it
// is, so a button named "Image_logo" would read "Image_logo".
std::string uiCaptionOf(const std::string& name) {
    // Built once on the first call. Suffixed names such as "ms_1_0" need their own entries, since
    // the lookup matches names exactly.
    static const std::map<std::string, std::string> captions = {
        {"ms_1", "BACK"},          {"ms_1_0", "BACK"},        {"ms_2", "SET"},           {"ms_2_0", "SET"},
        {"btn_16", "START"},       {"mode1", "LEVELS"},       {"mode2", "ENDLESS"},      {"mode3", "BOSS"},
        {"mode4", "VERSUS"},        {"huodong_btn", "CODE"},   {"checkin", "SIGN IN"},    {"rank", "RANKING"},
        {"Button_19", "VIP"},      {"vip", "VIP"},            {"find", "LOTTERY"},       {"find_0", "LOTTERY"},
        {"Button_87", "MISSIONS"}, {"shop", "SHOP"},          {"btn_10", "SHOP"},        {"CarnivalBtn", "CARNIVAL"},
        {"LollipopBtn", "LOLLIPOP"}, {"Button_4", "FEEDBACK"}, {"Button_6", "FREE LIFE"}, {"free_vedio_btn", "FREE LIFE"},
        {"Button_22", "ONLINE"},   {"btn_13", "HEROES"},      {"btn_14", "PETS"},        {"btn_15", "MOUNTS"},
        {"buyBtn", "BUY"},         {"selectBtn", "SELECT"},   {"unSelectBtn", "REST"},   {"closeBtn", "X"},
        {"TiLiBtn", "LIVES"},      {"JinBiBtn", "GOLD"},      {"yesbtn", "YES"},         {"nobtn", "NO"},
        {"LevelBtn", "LEVELS"},    {"LoopBtn", "VERSUS"},      {"Image", "BUY"},          {"Jump", "JUMP"},
        {"Attack", "ATTACK"},      {"Slide", "SLIDE"},        {"Pause", "II"},           {"continue", "CONTINUE"},
    };
    const auto found = captions.find(name);
    // Returns a copy of the caption or of the name itself.
    return found == captions.end() ? name : found->second;
}

// Each hole's centre matches a widget above: ms_18 is mode1 at (632, 344), pet_5 is the pets'
// action spot at (330, 220), and role_up31 is the upgrade button at (510, 139). Most holes are
// somewhat larger than their widget, e.g. 212 by 132 around the 200 by 120 card.
const std::vector<GuideHole>& guideHoles() {
    // The level box hole at (80, 355) is level 1: levelY(1) = 275 inside the road, plus the road's
    // bottom at 80.
    static const std::vector<GuideHole> holes = {
        {"moshi/ms_18.png", 632, 344, 212, 132},       {"xuanguan/xuanguan2.png", 405, 40, 106, 70},
        {"pet/pet_5.png", 330, 220, 130, 60},          {"moshi/ms_14.png", 37, 445, 72, 62},
        {"xuanguan/xuanguan1.png", 282, 40, 106, 70},  {"role_up/role_up31.png", 510, 139, 160, 70},
        {"xuanguan/levelBox.png", 80, 355, kLevelBoxSize, kLevelBoxSize},
    };
    return holes;
}

}  // namespace resgen
