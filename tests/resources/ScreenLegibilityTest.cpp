// The generated screens as a person reads them. Every layout is laid out in window coordinates
// as the layout reader places it (scroll views at their start, list items stacked from the
// top), with the texts the game's code writes at their longest, and then:
// - every text fits: a picture's caption is not shrunk out of its size nor cut at its edge, and
//   a label or digit label stays on the picture it reads on;
// - no two live widgets of one screen overlap unless the layout nests them, nothing covers a
//   caption, and no two texts touch;
// - every text stands out from what is under it by 4.5:1 at least, measured on the painted
//   pixels composed in drawing order over the worst ground a screen or window can have.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "LegibilitySupport.h"
#include "ResCanvas.h"
#include "ResLayoutTable.h"
#include "ResUiLooks.h"

using namespace resgen;
using namespace legibility;

namespace {

constexpr float kSmallestText = 11;  // pixels: a caption shrunk below this to fit does not fit

// Straight-alpha "over".
Rgba over(Rgba top, Rgba below) {
    const float a = top.a / 255.0f, b = below.a / 255.0f * (1 - a), out = a + b;
    if (out <= 0) return Rgba{0, 0, 0, 0};
    const auto mix = [&](uint8_t t, uint8_t u) { return static_cast<uint8_t>(std::lround((t * a + u * b) / out)); };
    return Rgba{mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), static_cast<uint8_t>(std::lround(out * 255))};
}

// What lies under a screen or a window is not in its layout (a scene's background, the screen
// under a window's veil): the check assumes the ground that reads worst with the text.
Rgba onWorstGround(Rgba c, Rgba text) {
    const Rgba worst = luminance(text) > 0.4f ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
    return over(c, worst);
}

// Widgets the game's code keeps hidden or disabled whatever the layout says.
const std::set<std::string> kNeverShown = {"Label_6", "Label_8", "Button_36", "Image_73", "AboutPanel"};

struct Caption {
    TextRun run;
    Rect box;
};

struct Item {
    const UiWidget* w = nullptr;
    std::string path;
    Rect box;
    bool text = false;
    std::string shown;
    Rgba colour;
    bool backdrop = false;
    bool live = true;
    std::string on;  // a code-placed thing: the picture it is placed on
    int parent = -1;
    int sheet = 0;
    int view = -1;  // the scroll or list view that shows it through its own box
    std::vector<ResCanvas> states;        // the picture, and a check box's "on" picture
    std::vector<Caption> captions;        // the pictures' own texts (all states)
    std::vector<Caption> normalCaptions;  // those of the picture shown at rest
};

// A picture or text the game's code adds over a layout, at a place the code fixes: in window
// coordinates, or from the centre of the widget it is added to.
struct CodeText {
    const char* layout;
    const char* name;
    Rect box;
    bool text;
    Rgba colour;
    const char* on;         // the layout's picture it is placed on
    bool fromOn = false;    // `box` is relative to the centre of `on`
};

float labelWidth(const std::string& text, int size) { return ResCanvas::textWidth(text, static_cast<float>(size), FontFace::Sans); }

std::vector<CodeText> codeTexts() {
    // The lollipop reward of the settlement, of a won versus verdict and of a won level: the
    // sprite "getLolly.png" (190 × 56) at (400, 288), rising 80 as it fades, and the label "X %d"
    // (system font 24, white) beside it, over the board of each. The mode screen's locks
    // ("locked.png") on the middle of the two modes that open at level 4.
    const float lw = labelWidth("X 3", 24);
    const Rect lolly{305, 260, 495, 316 + 80}, count = Rect::centred(400 + 95 + 10 + lw / 2, 288, lw, 24);
    const Rgba white{255, 255, 255, 255};
    return {{"Interface/win.ExportJson", "getLolly.png", lolly, false, Rgba{}, "PointBoard"},
            {"Interface/win.ExportJson", "X 3", count, true, white, "PointBoard"},
            {"Interface/pk_win_lost.ExportJson", "getLolly.png", lolly, false, Rgba{}, "Image_board"},
            {"Interface/pk_win_lost.ExportJson", "X 3", count, true, white, "Image_board"},
            {"Interface/guoguanrenwu_2.ExportJson", "getLolly.png", lolly, false, Rgba{}, "renwu_panel"},
            {"Interface/guoguanrenwu_2.ExportJson", "X 3", count, true, white, "renwu_panel"},
            {"Interface/moshi.ExportJson", "locked.png", Rect::centred(0, 0, kModeLockW, kModeLockH), false, Rgba{}, "mode2", true},
            {"Interface/moshi.ExportJson", "locked.png", Rect::centred(0, 0, kModeLockW, kModeLockH), false, Rgba{}, "mode3", true}};
}

class Screen {
public:
    explicit Screen(const UiLayoutPlan& plan) : m_plan(plan) {
        for (const UiWidget& w : plan.widgets) add(w, 0, 0, nullptr, -1, 0, true);
        for (const CodeText& t : codeTexts()) {
            if (plan.path != t.layout) continue;
            Item it;
            it.path = std::string("(code) ") + t.name;
            it.box = t.box;
            if (t.fromOn) {
                for (const Item& on : m_items) {
                    if (!on.w || on.w->name != t.on) continue;
                    const float cx = (on.box.x0 + on.box.x1) / 2, cy = (on.box.y0 + on.box.y1) / 2;
                    it.box = Rect{cx + t.box.x0, cy + t.box.y0, cx + t.box.x1, cy + t.box.y1};
                }
            }
            it.text = t.text;
            it.shown = t.name;
            it.colour = t.colour;
            it.on = t.on;
            m_items.push_back(it);
        }
    }

    const std::vector<Item>& items() const { return m_items; }

    // Nested, or a text and the picture it reads on.
    bool related(int a, int b) const {
        return ancestorOf(a, b) || ancestorOf(b, a) || groundOf(a) == b || groundOf(b) == a || onBoard(a, b) ||
               onBoard(b, a);
    }

    // What of the item's box shows: a scroll or list view shows its content through its box.
    Rect seen(int i) const {
        Rect r = m_items[i].box;
        for (int v = m_items[i].view; v >= 0; v = m_items[v].view) {
            const Rect& c = m_items[v].box;
            r = Rect{std::max(r.x0, c.x0), std::max(r.y0, c.y0), std::min(r.x1, c.x1), std::min(r.y1, c.y1)};
        }
        return r;
    }
    bool hidden(int i) const {
        const Rect r = seen(i);
        return r.x1 - r.x0 < 1 || r.y1 - r.y0 < 1;
    }

    // Two widgets of one group, or inside two of them, are never shown together.
    bool alternatives(int a, int b) const {
        for (int x = a; x >= 0; x = m_items[x].parent) {
            for (int y = b; y >= 0; y = m_items[y].parent) {
                if (x != y && !m_items[x].w->group.empty() && m_items[x].w->group == m_items[y].w->group &&
                    m_items[x].parent == m_items[y].parent) {
                    return true;
                }
            }
        }
        return false;
    }

    bool together(int a, int b) const {
        const Item &p = m_items[a], &q = m_items[b];
        return p.live && q.live && p.sheet == q.sheet && (!p.w || !q.w || !alternatives(a, b));
    }

    // The picture a label or digit label reads on: the widget it names, else its parent.
    int groundOf(int i) const {
        const Item& it = m_items[i];
        const std::string on = it.w ? it.w->on : it.on;
        if (on.empty()) return it.parent;
        for (int j = static_cast<int>(m_items.size()) - 1; j >= 0; --j) {
            if (m_items[j].w && m_items[j].w->name == on && m_items[j].parent == it.parent) return j;
        }
        for (size_t j = 0; j < m_items.size(); ++j) {
            if (m_items[j].w && m_items[j].w->name == on) return static_cast<int>(j);
        }
        return -1;
    }

    // A board carries the widgets drawn after it that lie within it.
    bool onBoard(int board, int i) const {
        const Item& b = m_items[board];
        return board < i && b.w && b.w->board && m_items[i].box.within(b.box);
    }

private:
    bool ancestorOf(int a, int b) const {
        for (int x = m_items[b].parent; x >= 0; x = m_items[x].parent)
            if (x == a) return true;
        return false;
    }

    // `ox`, `oy`: the origin of the table's positions for `u` (its frame of reference);
    // `slot`: the box a list gives an item.
    void add(const UiWidget& u, float ox, float oy, const Rect* slot, int parent, int sheet, bool live) {
        Item it;
        it.w = &u;
        if (parent >= 0) {
            const UiKind k = m_items[parent].w->kind;
            it.view = k == UiKind::Scroll || k == UiKind::List ? parent : m_items[parent].view;
        }
        it.path = (parent >= 0 ? m_items[parent].path + "/" : "") + u.name;
        it.parent = parent;
        it.live = live && !kNeverShown.count(u.name);
        it.sheet = u.look == UiLook::Dim ? ++m_sheets : sheet;
        const float s = u.scale == 0 ? 1.0f : u.scale;
        const float cx = slot ? (slot->x0 + slot->x1) / 2 : u.x + ox, cy = slot ? (slot->y0 + slot->y1) / 2 : u.y + oy;
        if (isText(u)) {
            it.text = true;
            it.shown = u.longest.empty() ? u.caption : u.longest;
            float w, h;
            if (u.kind == UiKind::Atlas) {
                w = static_cast<float>(it.shown.size()) * kDigitCellW * s;
                h = kDigitCellH * s;
                it.colour = rgb(u.inkDigits ? kInkDigitColour : kDigitColour);
            } else {
                w = labelWidth(it.shown, u.fontSize) * s;
                h = u.fontSize * s;
                it.colour = rgb(u.colour ? u.colour : 0xFFFFFF);
            }
            const float left = cx - u.anchorX * w;
            it.box = Rect{left, cy - h / 2, left + w, cy + h / 2};
        } else {
            it.box = Rect::centred(cx, cy, u.w * s, u.h * s);
            it.backdrop = backdrop(u.look);
            if (painted(u.look)) {
                it.states.push_back(paintLook(u, 0));
                if (u.kind == UiKind::CheckBox) it.states.push_back(paintTick(u));
                for (size_t k = 0; k < it.states.size(); ++k) {
                    for (const TextRun& run : it.states[k].textRuns()) {
                        const Caption c{run, Rect{it.box.x0 + run.left, it.box.y1 - run.bottom, it.box.x0 + run.right,
                                                  it.box.y1 - run.top}};
                        it.captions.push_back(c);
                        if (k == 0) it.normalCaptions.push_back(c);
                    }
                }
            }
        }
        const int index = static_cast<int>(m_items.size());
        m_items.push_back(it);
        const Rect box = it.box;
        if (u.kind == UiKind::Scroll) {
            // The inner container starts at the view's top left.
            for (const UiWidget& c : u.children) add(c, box.x0, box.y1 - u.innerH, nullptr, index, it.sheet, it.live);
        } else if (u.kind == UiKind::List) {
            // Items stacked down from the top, centred, 4 apart; those the view cuts off are not seen.
            float top = box.y1;
            for (const UiWidget& c : u.children) {
                const Rect item = Rect::centred((box.x0 + box.x1) / 2, top - c.h / 2, c.w, c.h);
                top -= c.h + 4;
                if (!item.within(box)) continue;
                addItem(c, item, index, it.sheet, it.live);
            }
        } else {
            for (const UiWidget& c : u.children) add(c, slot ? slot->x0 : ox, slot ? slot->y0 : oy, nullptr, index, it.sheet, it.live);
        }
    }
    void addItem(const UiWidget& c, const Rect& slot, int parent, int sheet, bool live) { add(c, 0, 0, &slot, parent, sheet, live); }

    const UiLayoutPlan& m_plan;
    std::vector<Item> m_items;
    int m_sheets = 0;
};

// Fit: captions drawn at their size and inside their picture; labels on their picture; all of
// a screen's widgets inside the window.
std::vector<std::string> fitProblems(const Screen& screen) {
    std::vector<std::string> problems;
    const std::vector<Item>& items = screen.items();
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (!it.live) continue;
        for (const Caption& c : it.captions) {
            if (c.run.size < kSmallestText) {
                char size[64];
                std::snprintf(size, sizeof size, "%.1f px", c.run.size);
                problems.push_back(it.path + ": " + quoted(c.run.text) + " shrinks to " + size + " to fit");
            }
            if (!c.box.within(it.box, 1)) problems.push_back(it.path + ": " + quoted(c.run.text) + " runs off its picture");
        }
        if (it.text && it.w) {
            const int ground = screen.groundOf(static_cast<int>(i));
            if (ground < 0 || items[ground].states.empty()) {
                problems.push_back(it.path + ": " + quoted(it.shown) + " reads on no picture of its own");
            } else if (!it.box.within(items[ground].box)) {
                problems.push_back(it.path + ": " + quoted(it.shown) + " " + str(it.box) + " leaves " + items[ground].path +
                                   " " + str(items[ground].box));
            }
        }
    }
    return problems;
}

// Overlaps: boxes of live widgets that are not nested; what covers a caption; texts too close.
std::vector<std::string> overlapProblems(const Screen& screen) {
    std::vector<std::string> problems;
    const std::vector<Item>& items = screen.items();
    const int n = static_cast<int>(items.size());
    struct TextBox {
        int item;
        Rect box;
        std::string text;
    };
    std::vector<TextBox> texts;
    for (int i = 0; i < n; ++i) {
        if (items[i].text) texts.push_back({i, items[i].box, items[i].shown});
        for (const Caption& c : items[i].normalCaptions) texts.push_back({i, c.box, c.run.text});
    }
    for (int i = 0; i < n; ++i) {
        const Item& a = items[i];
        if (a.backdrop) continue;
        for (int j = i + 1; j < n; ++j) {
            const Item& b = items[j];
            if (b.backdrop || !screen.together(i, j) || screen.related(i, j)) continue;
            // Content of one view meets content of the same view anywhere, others where it shows.
            const bool inside = a.view == b.view && a.view >= 0;
            const Rect ra = inside ? a.box : screen.seen(i), rb = inside ? b.box : screen.seen(j);
            if (!inside && (screen.hidden(i) || screen.hidden(j))) continue;
            if (ra.overlaps(rb)) problems.push_back(a.path + " " + str(ra) + " overlaps " + b.path + " " + str(rb));
        }
    }
    // A widget over a caption of another (a close button over a title, a button over a line).
    const auto clipped = [&screen](int i, const Rect& r) {
        const Rect c = screen.seen(i);
        return Rect{std::max(r.x0, c.x0), std::max(r.y0, c.y0), std::min(r.x1, c.x1), std::min(r.y1, c.y1)};
    };
    const auto meet = [&](int i, const Rect& a, int j, const Rect& b, float gap) {
        if (items[i].view == items[j].view) return a.overlaps(b, gap);
        const Rect ca = clipped(i, a), cb = clipped(j, b);
        return ca.x1 > ca.x0 && ca.y1 > ca.y0 && cb.x1 > cb.x0 && cb.y1 > cb.y0 && ca.overlaps(cb, gap);
    };
    for (const TextBox& t : texts) {
        if (items[t.item].text) continue;
        for (int j = 0; j < n; ++j) {
            const Item& b = items[j];
            if (j == t.item || b.text || b.backdrop || (b.w && b.w->look == UiLook::Veil) || !screen.together(t.item, j)) {
                continue;
            }
            // A picture under the caption's own picture is not over it.
            bool under = screen.groundOf(t.item) == j || screen.onBoard(j, t.item);
            for (int x = items[t.item].parent; x >= 0; x = items[x].parent) under = under || x == j;
            if (under) continue;
            if (meet(j, b.box, t.item, t.box, -0.5f)) {
                problems.push_back(b.path + " covers " + quoted(t.text) + " of " + items[t.item].path);
            }
        }
    }
    for (size_t p = 0; p < texts.size(); ++p) {
        for (size_t q = p + 1; q < texts.size(); ++q) {
            const TextBox &a = texts[p], &b = texts[q];
            if (a.item == b.item || !screen.together(a.item, b.item)) continue;
            if (meet(a.item, a.box, b.item, b.box, kTextGap)) {
                problems.push_back(quoted(a.text) + " of " + items[a.item].path + " touches " + quoted(b.text) + " of " +
                                   items[b.item].path);
            }
        }
    }
    return problems;
}

// Contrast: the screen is composed in drawing order; each text is measured against what lies
// under it when it is drawn.
std::vector<std::string> contrastProblems(const Screen& screen, bool window) {
    std::vector<std::string> problems;
    ResCanvas composed(static_cast<int>(kScreenW), static_cast<int>(kScreenH), window ? Rgba{0, 0, 0, 140} : Rgba{0, 0, 0, 0});
    const auto below = [&composed](float x, float y) {
        return composed.at(static_cast<int>(x), static_cast<int>(kScreenH - y));
    };
    for (const Item& it : screen.items()) {
        if (!it.live) continue;
        if (!it.box.within(Rect{0, 0, kScreenW, kScreenH}, 0)) continue;  // scrolled out of sight
        if (it.text) {
            std::vector<float> contrasts;
            Rgba worst;
            float lowest = 99;
            for (int j = 0; j < 3; ++j) {
                for (int k = 0; k < 8; ++k) {
                    const float x = it.box.x0 + (it.box.x1 - it.box.x0) * (k + 0.5f) / 8;
                    const float y = it.box.y0 + (it.box.y1 - it.box.y0) * (j + 1) / 4;
                    const Rgba ground = onWorstGround(below(x, y), it.colour);
                    contrasts.push_back(contrastRatio(it.colour, ground));
                    if (contrasts.back() < lowest) lowest = contrasts.back(), worst = ground;
                }
            }
            const float c = typicalContrast(contrasts);
            if (c < kMinContrast) {
                problems.push_back(it.path + ": " + quoted(it.shown) + " " + hex(it.colour) + " on " + hex(worst) + " is " +
                                   contrastText(c));
            }
            continue;
        }
        for (const Caption& cap : it.captions) {
            if (cap.run.colour.a < 255) continue;
            std::vector<float> contrasts;
            Rgba worst;
            float lowest = 99;
            for (const TextRun::Sample& s : cap.run.under) {
                const float x = it.box.x0 + s.x, y = it.box.y1 - s.y;
                const Rgba ground = onWorstGround(over(s.colour, below(x, y)), cap.run.colour);
                contrasts.push_back(contrastRatio(cap.run.colour, ground));
                if (contrasts.back() < lowest) lowest = contrasts.back(), worst = ground;
            }
            const float c = typicalContrast(contrasts);
            if (c < kMinContrast) {
                problems.push_back(it.path + ": " + quoted(cap.run.text) + " " + hex(cap.run.colour) + " on " + hex(worst) +
                                   " is " + contrastText(c));
            }
        }
        if (!it.states.empty()) {
            composed.blit(it.states[0], static_cast<int>(std::lround(it.box.x0)), static_cast<int>(std::lround(kScreenH - it.box.y1)));
        }
    }
    return problems;
}

TEST(ScreenLegibility, EveryTextFitsItsPlaceAtItsLongest) {
    for (const UiLayoutPlan& plan : uiLayouts()) {
        const std::vector<std::string> problems = fitProblems(Screen(plan));
        EXPECT_TRUE(problems.empty()) << plan.path << ":" << joined(problems);
    }
}

TEST(ScreenLegibility, NoTwoLiveWidgetsOverlapUnlessNested) {
    for (const UiLayoutPlan& plan : uiLayouts()) {
        const std::vector<std::string> problems = overlapProblems(Screen(plan));
        EXPECT_TRUE(problems.empty()) << plan.path << ":" << joined(problems);
    }
}

TEST(ScreenLegibility, TextStandsOutFromItsGround) {
    for (const UiLayoutPlan& plan : uiLayouts()) {
        const std::vector<std::string> problems = contrastProblems(Screen(plan), plan.window);
        EXPECT_TRUE(problems.empty()) << plan.path << ":" << joined(problems);
    }
}

}  // namespace

namespace {

// The checks themselves, on small screens made to hold one fault each: each fault is found by
// its check, and a screen without faults passes all three.
UiWidget make(UiKind kind, const std::string& name, float x, float y, float w, float h, UiLook look, uint32_t colour,
              const std::string& caption, std::vector<UiWidget> children = {}) {
    UiWidget u;
    u.kind = kind;
    u.name = name;
    u.x = x, u.y = y, u.w = w, u.h = h;
    u.look = look;
    u.colour = colour;
    u.caption = caption;
    u.children = std::move(children);
    return u;
}
UiWidget figure(const std::string& name, float x, float y, const std::string& text, bool inkDigits = false) {
    UiWidget u = make(UiKind::Atlas, name, x, y, 0, 0, UiLook::None, 0, text);
    u.inkDigits = inkDigits;
    return u;
}

struct Fault {
    const char* name;
    std::vector<UiWidget> widgets;
    const char* check;  // "fit", "overlap" or "contrast"
    const char* found;  // a piece of the problem's line
};

std::vector<std::string> problemsOf(const UiLayoutPlan& plan, const std::string& check) {
    const Screen screen(plan);
    if (check == "fit") return fitProblems(screen);
    if (check == "overlap") return overlapProblems(screen);
    return contrastProblems(screen, plan.window);
}

TEST(ScreenLegibilityChecks, EachFaultIsFoundByItsCheck) {
    UiWidget whiteLabel = make(UiKind::Label, "sum", 400, 240, 0, 0, UiLook::None, 0xFFFFFF, "X 1");
    whiteLabel.fontSize = 24;
    UiWidget veil = make(UiKind::Image, "mask", 400, 240, 110, 104, UiLook::Veil, 0, "DONE");
    veil.textTop = 60;
    const std::vector<Fault> faults = {
        {"a close button over a card's title",
         {make(UiKind::Image, "card", 400, 240, 300, 120, UiLook::Card, 0x3B7DD8, "A LONG TITLE\nbody",
               {make(UiKind::Button, "close", 450, 283, 52, 40, UiLook::Button, 0xD94040, "X")})},
         "overlap", "covers \"A LONG TITLE\""},
        {"a figure outside its pill",
         {make(UiKind::Image, "pill", 200, 400, 120, 30, UiLook::Badge, 0xE85A8A, "HAVE",
               {figure("count", 300, 400, "0")})},
         "fit", "leaves pill"},
        {"white text on a white panel",
         {make(UiKind::Image, "board", 400, 240, 300, 200, UiLook::Plate, 0, "", {whiteLabel})}, "contrast", "sum"},
        {"two buttons on one another",
         {make(UiKind::Button, "yes", 380, 240, 120, 50, UiLook::Button, 0x2E7D32, "YES"),
          make(UiKind::Button, "no", 460, 240, 120, 50, UiLook::Button, 0xC62828, "NO")},
         "overlap", "yes (320,215)-(440,265) overlaps no"},
        {"a figure jammed against its caption",
         {make(UiKind::Image, "goal", 400, 240, 200, 44, UiLook::Card, 0xF7F5F0, "RUN (M)", {figure("target", 470, 240, "600", true)})},
         "overlap", "\"RUN (M)\" of goal touches \"600\""},
        {"a caption shrunk out of sight",
         {make(UiKind::Image, "tag", 400, 240, 30, 12, UiLook::Badge, 0x2B2F36, "PERFECT")}, "fit", "shrinks"},
        {"a veil's word over the card's line",
         {make(UiKind::Image, "day", 400, 240, 110, 104, UiLook::Card, 0xE85A8A, "DAY 1\n3 LOLLY", {veil})}, "overlap",
         "touches \"DONE\""},
    };
    for (const Fault& f : faults) {
        UiLayoutPlan plan{"fault", f.widgets, {}};
        const std::string lines = joined(problemsOf(plan, f.check));
        EXPECT_NE(lines.find(f.found), std::string::npos) << f.name << ": the " << f.check << " check reports:" << lines;
    }
}

TEST(ScreenLegibilityChecks, AScreenWithoutFaultsPasses) {
    // A board with a button in its body, one of two alternatives at one place, a dark figure on it.
    UiWidget win = make(UiKind::Image, "win", 400, 300, 200, 40, UiLook::Ribbon, 0x2E7D32, "WON");
    UiWidget lost = make(UiKind::Image, "lost", 400, 300, 200, 40, UiLook::Ribbon, 0xC62828, "LOST");
    win.group = lost.group = "verdict";
    UiLayoutPlan plan{"clean",
                      {make(UiKind::Image, "board", 400, 240, 400, 300, UiLook::Plate, 0, "RESULT",
                            {win, lost, figure("points", 400, 240, "1234", true),
                             make(UiKind::Button, "ok", 400, 140, 140, 50, UiLook::Button, 0x2E7D32, "OK")})},
                      {}};
    plan.window = true;
    for (const char* check : {"fit", "overlap", "contrast"}) {
        const std::vector<std::string> problems = problemsOf(plan, check);
        EXPECT_TRUE(problems.empty()) << check << ":" << joined(problems);
    }
}

}  // namespace

namespace {

// The role screen's figures are a whole part and a tenth in two digit labels: each pair reads as
// one decimal ("30.0", not "30 0") only with the panel's point between them, on every row.
TEST(ScreenLegibility, RoleFiguresReadAsDecimals) {
    const UiLayoutPlan* roles = nullptr;
    for (const UiLayoutPlan& plan : uiLayouts())
        if (plan.path == "Interface/renwushengji.ExportJson") roles = &plan;
    ASSERT_NE(roles, nullptr);
    const Screen screen(*roles);
    const std::vector<Item>& items = screen.items();
    const auto find = [&items](const std::string& name) -> const Item* {
        for (const Item& it : items)
            if (it.w && it.w->name == name) return &it;
        return nullptr;
    };
    const Item* panel = find("InfoPanel");
    ASSERT_NE(panel, nullptr);
    for (int k = 1; k <= 7; ++k) {
        const Item* whole = find("pointL" + std::to_string(k));
        const Item* tenth = find("pointR" + std::to_string(k));
        ASSERT_TRUE(whole && tenth) << "row " << k;
        bool point = false;
        for (const Caption& c : panel->normalCaptions) {
            const float y = (c.box.y0 + c.box.y1) / 2;
            point = point || (c.run.text == "." && c.box.x0 >= whole->box.x1 && c.box.x1 <= tenth->box.x0 &&
                              y > whole->box.y0 && y < whole->box.y1);
        }
        EXPECT_TRUE(point) << "no point between pointL" << k << " " << str(whole->box) << " and pointR" << k << " "
                           << str(tenth->box);
    }
}

}  // namespace

namespace {

std::string textOf(const ResCanvas& c) {
    std::string text;
    for (const TextRun& r : c.textRuns()) text += r.text + "|";
    return text;
}

// A selected check box shows its mark over its box: every switch and tab must read apart in its
// two states (a switch "ON" and "OFF", a tab pale and in full colour; not the same box under a
// small tick), its mark hiding the box wherever the box is drawn.
TEST(ScreenLegibility, SwitchesAndTabsReadApartInTheirTwoStates) {
    int boxes = 0;
    for (const UiLayoutPlan& plan : uiLayouts()) {
        forEachWidget(plan, [&](const UiWidget& w) {
            if (w.kind != UiKind::CheckBox) return;
            ++boxes;
            const ResCanvas off = paintLook(w, 0), mark = paintTick(w);
            int drawn = 0, differing = 0, showing = 0;
            for (int y = 0; y < off.height(); ++y) {
                for (int x = 0; x < off.width(); ++x) {
                    const Rgba a = off.at(x, y), b = mark.at(x, y);
                    if (a.a < 255) continue;
                    ++drawn;
                    showing += b.a < 250;
                    differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 90;
                }
            }
            EXPECT_EQ(showing, 0) << plan.path << " " << w.name << ": the unselected box shows through its mark";
            EXPECT_TRUE(textOf(off) != textOf(mark) || differing * 2 > drawn)
                << plan.path << " " << w.name << " reads \"" << textOf(off) << "\" both ways, " << differing << " of " << drawn
                << " pixels apart";
        });
    }
    EXPECT_GT(boxes, 0);
}

}  // namespace
