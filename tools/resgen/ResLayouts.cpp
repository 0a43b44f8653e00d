// The editor layouts: each entry of the layout table becomes its .ExportJson file, its own sheet
// "<stem>_ui.plist" beside it with one picture per look, and the digit map of its folder. The
// names the game's code looks up in each file are listed here apart from the table, checked
// against it while writing and handed to the bundle checks.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "ResBundle.h"
#include "ResCanvas.h"
#include "ResFamilies.h"
#include "ResLayoutJson.h"
#include "ResLayoutTable.h"
#include "ResUiLooks.h"
#include "ResSheet.h"

namespace resgen {

namespace {

// Widget kinds as the layout file and the checks name them.

const char* classNameOf(UiKind k) {
    // Maps each kind to the class name written into the layout file; Panel, Scroll and List are
    // the container kinds, placed from their corner rather than their centre.
    switch (k) {
        case UiKind::Panel: return "Panel";
        case UiKind::Image: return "ImageView";
        case UiKind::Button: return "Button";
        case UiKind::CheckBox: return "CheckBox";
        case UiKind::Label: return "Label";
        case UiKind::Atlas: return "LabelAtlas";
        case UiKind::Bar: return "LoadingBar";
        case UiKind::Scroll: return "ScrollView";
        case UiKind::List: return "ListView";
    }
    // Reached only when `k` holds a value that none of the cases name.
    return "Panel";
}

// The lookups name a panel "Layout", as in "Panel_87:Layout", while the file writes it as "Panel";
// every other kind uses the same name in both places.
const char* checkKindOf(UiKind k) { return k == UiKind::Panel ? "Layout" : classNameOf(k); }

// Containers are anchored at (0,0) in their options, and `node` places their children from their
// bottom-left corner.
bool isContainer(UiKind k) { return k == UiKind::Panel || k == UiKind::Scroll || k == UiKind::List; }

// Used only when a widget's `touch` is negative; an explicit 0 or non-zero value overrides it.
bool touchesByDefault(UiKind k) {
    return k == UiKind::Button || k == UiKind::CheckBox || k == UiKind::Scroll || k == UiKind::List;
}

// A sheet frame is referenced by name with resourceType 1, while the digit-map file in `options`
// uses resourceType 0 and a file path.
std::string resource(const std::string& frame) {
    return "{\"path\":" + jsonString(frame) + ",\"plistFile\":\"\",\"resourceType\":1}";
}

// Cuts at the first dot of the file name, so "Interface/moshi.ExportJson" gives "moshi" and
// "a.b.c" gives "a"; a path without '/' is used whole.
std::string stemOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    return file.substr(0, file.find('.'));
}

// Keeps the trailing slash, so "Interface/moshi.ExportJson" gives "Interface/"; a path with no '/'
// gives "", which puts the sheet and digit maps beside a layout at the bundle root.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// One widget of the file being written: where the layout puts it (in its parent's space), its
// action tag and its scale.
struct Placed {
    // Points into the writer's `m_root` tree, so it stays valid only while that writer lives and
    // its tree is not rebuilt.
    const UiWidget* widget;
    // The name of the direct parent, which is empty for the root; `checkLookups` matches
    // "parent/child" entries against it.
    std::string parent;
    // The same tag that the node carries into the file; animation tracks refer to their widget by
    // it.
    int actionTag;
    // The position written into the widget's options, in its parent's space; animations offset
    // from it.
    float x, y;
};

// The tree handed to the shared writer: class, name, children and the widget's options
// without the action tag, which the writer hands out depth first.
struct JsonNode {
    std::string cls;
    std::string name;
    std::vector<JsonNode> children;
    // A run of JSON members without the surrounding braces; the writer's callback appends
    // "actiontag" to it.
    std::string options;
    // Handed out by `node` and compared against the writer's own depth-first counter.
    int actionTag = 0;
};

// One writer serves one plan: `write` fills `m_placed` while it builds the tree, so `placed`
// returns nothing useful until `write` has run. The writer keeps a reference to the plan, not a
// copy.
class LayoutWriter {
public:
    explicit LayoutWriter(const UiLayoutPlan& plan)
        : m_plan(plan), m_stem(stemOf(plan.path)), m_folder(folderOf(plan.path)) {}

    // Wraps the plan's widgets in an 800×480 root panel centred at (400,240); as a container it is
    // anchored at (0,0), so top-level widgets keep their own coordinates.
    void write(ResBundle& bundle) {
        UiWidget& root = m_root;
        root.kind = UiKind::Panel;
        root.name = "Panel_" + m_stem;
        root.x = 400;
        root.y = 240;
        root.w = 800;
        root.h = 480;
        root.look = m_plan.window ? UiLook::Dim : UiLook::None;
        // A window's veil takes the touches that hit none of its widgets, as a modal layout of
        // the editor does: a touch group passes those on to the scene under the window.
        root.touch = m_plan.window ? 1 : 0;
        // The children are copied into `m_root`, so the `Placed` pointers refer to these copies
        // and not to the plan.
        root.children = m_plan.widgets;

        // `node` numbers widgets parent first, then each child in turn, starting at 1, and
        // `widgetTreeJson` counts from 1 as it writes. The callback throws if the two walks ever
        // visit widgets in a different order.
        int tag = 1;
        JsonNode tree = node(root, 0, 0, "", false, &tag);
        int counter = 1;
        const std::string treeJson = widgetTreeJson(tree, &counter, [](const JsonNode& n, int actionTag) {
            if (actionTag != n.actionTag) throw std::runtime_error("action tags out of step at " + n.name);
            return n.options + ",\"actiontag\":" + std::to_string(actionTag);
        });

        // Built after the tree because `animation` finds its widgets through `m_placed`, which
        // `node` has just filled.
        std::vector<UiAnimation> animations;
        for (const UiAnimationPlan& a : m_plan.animations) animations.push_back(animation(a));

        const std::string sheetPlist = m_stem + "_ui.plist";
        std::vector<std::string> textures;
        // A sheet is written only if some widget drew a frame. A layout of labels, digit atlases
        // and images without a look gets no plist, no png and an empty texture list.
        if (!m_sheet.names().empty()) {
            // For "Interface/moshi.ExportJson" this writes "Interface/moshi_ui.plist" and
            // "Interface/moshi_ui.png", while the layout lists only "moshi_ui.plist", relative to
            // its own folder.
            m_sheet.write(bundle, m_folder + sheetPlist, m_folder + m_stem + "_ui.png");
            textures.push_back(sheetPlist);
        }
        // Written last, once the sheet and the animations exist.
        bundle.write(m_plan.path, layoutFileJson(treeJson, animations, textures), FileKind::Layout);
    }

    /** The widgets named `name`, in tree order. */
    const std::vector<Placed>& placed(const std::string& name) const {
        // A shared empty vector for unknown names, so callers test the size instead of a null.
        static const std::vector<Placed> none;
        const auto it = m_placed.find(name);
        return it == m_placed.end() ? none : it->second;
    }

private:
    // The frame of `u`'s picture in `state`, drawn once per look.
    std::string frameFor(const UiWidget& u, int state, const std::string& suffix) {
        // The key holds everything that changes the picture. Two widgets with equal keys share one
        // frame, named after the first one drawn. Size is rounded to whole pixels, so widths 99.6
        // and 100.4 both key as 100.
        std::ostringstream key;
        key << static_cast<int>(u.look) << '|' << std::lround(u.w) << 'x' << std::lround(u.h) << '|' << u.colour << '|' << u.caption << '|'
            << state << '|' << u.textTop << ',' << u.textStep << ',' << u.textX << ',' << u.textX2 << ',' << u.captionW << ','
            << u.textBottom << '|' << suffix;
        // Text keeps clear of the children, so where they lie is part of the picture.
        for (const UiWidget& c : u.children) key << '|' << c.x - u.x << ',' << c.y - u.y << ',' << c.w << ',' << c.h;
        const auto known = m_frames.find(key.str());
        if (known != m_frames.end()) return known->second;
        // A frame name already taken under a different key gets a counter: "moshi_ui/ok_down.png",
        // then "moshi_ui/ok_down_2.png", "moshi_ui/ok_down_3.png".
        std::string name = m_stem + "_ui/" + u.name + suffix;
        for (int n = 2; m_sheet.has(name + ".png"); ++n) name = m_stem + "_ui/" + u.name + suffix + "_" + std::to_string(n);
        name += ".png";
        // The "_tick" suffix draws the check mark; every other suffix draws the look in the given
        // state, which the callers below pass as 0 for normal, 1 for pressed or on, and 2 for
        // disabled.
        m_sheet.add(name, suffix == "_tick" ? paintTick(u) : paintLook(u, state));
        m_frames[key.str()] = name;
        return name;
    }

    // `x` and `y` come from `node`. Labels and atlases ignore their size and take it from their
    // content; other widgets keep `w` and `h`.
    std::string options(const UiWidget& u, float x, float y, bool container) {
        std::string o = "\"name\":" + jsonString(u.name) + ",\"x\":" + jsonNumber(x) + ",\"y\":" + jsonNumber(y) +
                        ",\"width\":" + jsonNumber(u.w) + ",\"height\":" + jsonNumber(u.h);
        const bool sized = !(u.kind == UiKind::Label || u.kind == UiKind::Atlas);
        o += std::string(",\"ignoreSize\":") + (sized ? "false" : "true");
        // Containers anchor at (0,0), sized widgets at their centre, and labels and atlases at
        // their own `anchorX` with a vertical anchor of 0.5.
        const float anchor = container ? 0.0f : (sized ? 0.5f : u.anchorX);
        o += ",\"anchorPointX\":" + jsonNumber(anchor) + ",\"anchorPointY\":" + (container ? "0" : "0.5");
        // A negative tag means none, and no tag member is written.
        if (u.tag >= 0) o += ",\"tag\":" + std::to_string(u.tag);
        // With `touch` of -1, a button gets true and an image false; 0 gives false and any other
        // value gives true. The '!' check in `checkLookups` accepts only the value 1.
        const bool touch = u.touch < 0 ? touchesByDefault(u.kind) : u.touch != 0;
        o += std::string(",\"touchAble\":") + (touch ? "true" : "false");
        o += std::string(",\"visible\":") + (u.visible ? "true" : "false");
        // Scale is written only when it differs from 1, in which case both axes get the same
        // value.
        if (u.scale != 1) o += ",\"scaleX\":" + jsonNumber(u.scale) + ",\"scaleY\":" + jsonNumber(u.scale);
        o += ",\"opacity\":255";
        switch (u.kind) {
            case UiKind::Image:
                // An image without a look gets no picture member at all.
                if (u.look != UiLook::None) o += ",\"fileNameData\":" + resource(frameFor(u, 0, ""));
                o += ",\"scale9Enable\":false";
                break;
            case UiKind::Button:
                // The caption is part of the frame key, so it goes with the pictures; the button's
                // text option stays empty. Three frames are drawn: normal, "_down" and "_off".
                o += ",\"normalData\":" + resource(frameFor(u, 0, "")) + ",\"pressedData\":" +
                     resource(frameFor(u, 1, "_down")) + ",\"disabledData\":" + resource(frameFor(u, 2, "_off")) +
                     ",\"scale9Enable\":false,\"text\":\"\"";
                break;
            case UiKind::CheckBox: {
                // A tab or a switch shows its whole "on" picture over the "off" one when selected,
                // so its two states read apart; other boxes get a tick.
                const bool whole = u.look == UiLook::Tab || u.look == UiLook::Toggle;
                // The disabled members reuse the off picture and the mark, so a check box never
                // draws a disabled picture of its own.
                const std::string off = frameFor(u, 0, ""), on = frameFor(u, 1, "_on");
                const std::string mark = whole ? on : frameFor(u, 0, "_tick");
                o += ",\"backGroundBoxData\":" + resource(off) + ",\"backGroundBoxSelectedData\":" + resource(on) +
                     ",\"frontCrossData\":" + resource(mark) + ",\"backGroundBoxDisabledData\":" + resource(off) +
                     ",\"frontCrossDisabledData\":" + resource(mark) + ",\"selectedState\":false";
                break;
            }
            case UiKind::Label: {
                // A colour of 0 counts as unset and gives white.
                const Rgba c = rgb(u.colour ? u.colour : 0xFFFFFF);
                o += ",\"text\":" + jsonString(u.caption) + ",\"fontSize\":" + std::to_string(u.fontSize) +
                     ",\"fontName\":\"\",\"hAlignment\":1,\"vAlignment\":1,\"colorR\":" + std::to_string(c.r) +
                     ",\"colorG\":" + std::to_string(c.g) + ",\"colorB\":" + std::to_string(c.b);
                break;
            }
            case UiKind::Atlas:
                // The map file path carries no folder because `writeLayouts` writes both maps into
                // every layout's folder. The cell size and the first character are the same
                // constants `digitMapPng` draws the map with.
                o += ",\"charMapFileData\":{\"path\":" + jsonString(u.inkDigits ? kInkDigitMapFile : kDigitMapFile) +
                     ",\"resourceType\":0},\"itemWidth\":" +
                     std::to_string(kDigitCellW) + ",\"itemHeight\":" + std::to_string(kDigitCellH) +
                     ",\"startCharMap\":" + jsonString(std::string(1, kDigitMapChars[0])) +
                     ",\"stringValue\":" + jsonString(u.caption);
                break;
            case UiKind::Bar:
                // The bar's picture is drawn at state 0; its fill starts at the plan's `percent`.
                o += ",\"textureData\":" + resource(frameFor(u, 0, "")) + ",\"scale9Enable\":false,\"direction\":0,\"percent\":" +
                     std::to_string(u.percent);
                break;
            case UiKind::Panel:
            case UiKind::Scroll:
            case UiKind::List:
                // Plain panels do not clip, while scroll and list views clip to their bounds.
                o += ",\"clipAble\":" + std::string(u.kind == UiKind::Panel ? "false" : "true") +
                     ",\"backGroundScale9Enable\":false";
                // A Dim look is a flat black colour at opacity 140 of 255 rather than a picture;
                // this is the veil that `write` gives a window's root.
                if (u.look == UiLook::Dim) {
                    o += ",\"colorType\":1,\"bgColorR\":0,\"bgColorG\":0,\"bgColorB\":0,\"bgColorOpacity\":140";
                } else {
                    o += ",\"colorType\":0";
                }
                // Any look other than None or Dim is drawn as a background picture.
                if (u.look != UiLook::None && u.look != UiLook::Dim) {
                    o += ",\"backGroundImageData\":" + resource(frameFor(u, 0, ""));
                }
                // Only scroll and list views carry an inner size and a scroll direction.
                if (u.kind != UiKind::Panel) {
                    o += ",\"innerWidth\":" + jsonNumber(u.innerW) + ",\"innerHeight\":" + jsonNumber(u.innerH) +
                         ",\"direction\":" + std::to_string(u.direction) + ",\"bounceEnable\":true";
                }
                // Every list gets the same gravity and a fixed 4-unit gap between its items.
                if (u.kind == UiKind::List) o += ",\"gravity\":2,\"itemMargin\":4";
                break;
        }
        return o;
    }

    // `originX/Y`: the point the parent's children are placed from, in `u`'s frame of reference
    // (the parent's anchor point, or a scroll view's inner container corner). `item`: `u` is an
    // item of a list view, placed by the list and the frame of reference of its children.
    JsonNode node(const UiWidget& u, float originX, float originY, const std::string& parent, bool item, int* tag) {
        // Treats `u.x` and `u.y` as the widget's centre and converts them to its anchor point,
        // then subtracts the origin. For example, a 100×40 panel centred at (200,100) under the
        // root anchors at (150,80). A button centred at (170,90) inside it is written at (20,10),
        // and its own children are placed from (150,80).
        const bool container = isContainer(u.kind);
        const float ax = container ? 0.0f : 0.5f;
        float anchorX = u.x + (ax - 0.5f) * u.w, anchorY = u.y + (ax - 0.5f) * u.h;
        float x = anchorX - originX, y = anchorY - originY;
        // A list item is written at (0,0) and positioned by the list. Its children are placed from
        // `ax*w`, `ax*h`, as if the item's bottom-left corner were (0,0). A child of a 200×40
        // image item at (30,20) is therefore written at (-70,0).
        if (item) {
            anchorX = ax * u.w;
            anchorY = ax * u.h;
            x = y = 0;
        }
        JsonNode n;
        n.cls = classNameOf(u.kind);
        n.name = u.name;
        // The parent takes its tag before any of its children, matching the order in which the
        // JSON writer counts.
        n.actionTag = (*tag)++;
        n.options = options(u, x, y, container);
        m_placed[u.name].push_back(Placed{&u, parent, n.actionTag, x, y});
        for (const UiWidget& child : u.children) {
            // A scroll view's children are placed from its inner container's corner at (0,0), not
            // from the view's own position.
            if (u.kind == UiKind::Scroll) {
                n.children.push_back(node(child, 0, 0, u.name, false, tag));
            } else {
                n.children.push_back(node(child, anchorX, anchorY, u.name, u.kind == UiKind::List, tag));
            }
        }
        return n;
    }

    // Each step becomes one track on exactly one widget, found by name across the whole tree. A
    // name that is missing or used by several widgets throws. A frame count below 1 is raised to
    // 1.
    UiAnimation animation(const UiAnimationPlan& plan) {
        UiAnimation a;
        a.name = plan.name;
        a.unitTime = 0.1f;
        for (const UiStep& step : plan.steps) {
            const std::vector<Placed>& found = placed(step.widget);
            if (found.size() != 1) {
                throw std::runtime_error(m_plan.path + ": animation " + plan.name + " needs one widget " + step.widget +
                                         ", the layout has " + std::to_string(found.size()));
            }
            const Placed& p = found.front();
            UiTrack track;
            track.actionTag = p.actionTag;
            const int n = std::max(1, step.frames);
            std::vector<UiKeyFrame>& k = track.frames;
            switch (step.move) {
                // Slide starts offset by (dx,dy) and ends on the layout position. Place instead
                // ends at the offset position and starts 160 below it, so with y 200 and dy 0 it
                // rises from 40 to 200.
                case UiMove::Slide:
                    k.push_back(UiKeyFrame::at(0).position(p.x + step.dx, p.y + step.dy));
                    k.push_back(UiKeyFrame::at(n).position(p.x, p.y));
                    break;
                case UiMove::Place:
                    k.push_back(UiKeyFrame::at(0).position(p.x + step.dx, p.y + step.dy - 160));
                    k.push_back(UiKeyFrame::at(n).position(p.x + step.dx, p.y + step.dy));
                    break;
                case UiMove::Pop:
                    // With n=5 the keys are: scale `from` at frame 0, an overshoot to 1.1 at frame
                    // 4, and 1 at frame 5. For n below 3 the overshoot is dropped.
                    k.push_back(UiKeyFrame::at(0).scale(step.from));
                    if (n >= 3) k.push_back(UiKeyFrame::at(n - 1).scale(1.1f));
                    k.push_back(UiKeyFrame::at(n).scale(1));
                    break;
                case UiMove::Pulse:
                    k.push_back(UiKeyFrame::at(0).scale(1));
                    // The max calls keep the frames strictly rising for small n. n=1 gives frames
                    // 0,1,2, and n=6 gives 0,3,6.
                    k.push_back(UiKeyFrame::at(std::max(1, n / 2)).scale(1.08f));
                    k.push_back(UiKeyFrame::at(std::max(2, n)).scale(1));
                    break;
                case UiMove::Wobble:
                    k.push_back(UiKeyFrame::at(0).rotate(0));
                    // n=9 gives frames 0,3,6,9, and n=1 gives 0,1,2,3, so all four rotation keys
                    // stay apart.
                    k.push_back(UiKeyFrame::at(std::max(1, n / 3)).rotate(8));
                    k.push_back(UiKeyFrame::at(std::max(2, 2 * n / 3)).rotate(-8));
                    k.push_back(UiKeyFrame::at(std::max(3, n)).rotate(0));
                    break;
                case UiMove::Fade:
                    k.push_back(UiKeyFrame::at(0).fade(0));
                    k.push_back(UiKeyFrame::at(n).fade(255));
                    break;
                case UiMove::Hide:
                    // A single key at frame 0 shrinks the widget to nothing; the frame count is
                    // not used.
                    k.push_back(UiKeyFrame::at(0).scale(0));
                    break;
            }
            a.tracks.push_back(track);
        }
        return a;
    }

    const UiLayoutPlan& m_plan;
    std::string m_stem, m_folder;
    UiWidget m_root;  // the file's tree, which m_placed points into
    ResSheet m_sheet;
    // Maps a frame key to the frame name already in the sheet.
    std::map<std::string, std::string> m_frames;
    // Maps a widget name to every widget of that name, in tree order.
    std::map<std::string, std::vector<Placed>> m_placed;
};

// The dark edge drawn around the light digits.
const Rgba kInk = rgb(0x2B2F36);

// The digit maps: kDigitMapChars in DejaVu Sans Mono on clear, white with a dark edge for dark
// grounds, or in dark ink for light ones. The '-' cell holds the minus sign, as wide as a
// digit's bar: the hyphen is a short dash that reads as a speck before a long figure.
std::string digitMapPng(bool ink) {
    // The map is one row of cells, one per character: n characters make an image n cells wide and
    // one cell high. Atlas labels read it through `itemWidth`, `itemHeight` and `startCharMap`.
    const std::string chars = kDigitMapChars;
    ResCanvas c(kDigitCellW * static_cast<int>(chars.size()), kDigitCellH);
    for (size_t i = 0; i < chars.size(); ++i) {
        const std::string glyph = chars[i] == '-' ? "\u2212" : std::string(1, chars[i]);
        // Each glyph is centred in its cell at 0.78 of the cell height. The light map gets a
        // 1.6-wide edge in `kInk`; the ink map gets none.
        c.text(glyph, kDigitCellW * (i + 0.5f), kDigitCellH / 2.0f, kDigitCellH * 0.78f,
               rgb(ink ? kInkDigitColour : kDigitColour), FontFace::Mono, kDigitCellW, kInk, ink ? 0.0f : 1.6f);
    }
    return c.png();
}

// What the game's code looks up in each file ("name" anywhere, "parent/child" a direct child,
// ":Kind" when the code casts to that kind, a trailing '!' when the code wires it without
// switching its touch on, "@name" an animation). Kept apart from the table on purpose: the table
// is checked against it.

std::string range(const std::string& pattern, int first, int last) {
    // Every '#' is replaced by each number from `first` to `last` inclusive, and each item ends
    // with a space. `range("card# card#/btn:Button", 1, 2)` gives "card1 card1/btn:Button card2
    // card2/btn:Button ". A `first` above `last` gives "".
    std::string out;
    for (int n = first; n <= last; ++n) {
        std::string item = pattern;
        for (size_t at; (at = item.find('#')) != std::string::npos;) item.replace(at, 1, std::to_string(n));
        out += item + " ";
    }
    return out;
}

std::string headerLookups(const std::string& s) {
    // The entries shared by several layouts, with `s` appended to each top name. "_0" gives
    // "ms_1_0:Button" and "ms_3_0/number:LabelAtlas". The trailing space lets the result run
    // straight into the next string.
    return "ms_1" + s + ":Button ms_2" + s + ":Button ms_3" + s + ":ImageView ms_4" + s + ":ImageView ms_5" + s +
           ":ImageView ms_3" + s + "/number:LabelAtlas ms_4" + s + "/number:LabelAtlas ms_5" + s +
           "/number:LabelAtlas ms_3" + s + "/ms_btn:Button ms_4" + s + "/ms_btn:Button AtlasLabel_7 ";
}

std::map<std::string, std::string> codeLookups() {
    // Keys must equal the table's paths exactly. Entries are separated by whitespace, so each
    // concatenated piece must end with a space before the next begins.
    std::map<std::string, std::string> m;
    m["Interface/fengmian.ExportJson"] = "@fengmian_in @fengmian_test";
    m["Interface/moshi.ExportJson"] =
        headerLookups("") +
        "Label_7:Label Label_8:Label huodong_btn:Button checkin:Button rank:Button Button_19:Button vip:Button find:Button "
        "Button_87:Button shop:Button CarnivalBtn:Button LollipopBtn:Button Button_4:Button Button_6:Button "
        "Button_22:Button mode1:ImageView mode2:ImageView mode3:ImageView title:ImageView title/mode4:ImageView "
        "@moshi_in @moshi_test @ol_in @kuanghuan_in @kuanghuan_test @duihuan_in @duihuan_test @com_in @huodong_in "
        "@huodong_test";
    // Entries without a kind, such as "Level_#/LevelNum", are checked only for the name and the
    // parent.
    m["Interface/xuanguan.ExportJson"] =
        headerLookups("_0") + "btn_10:Button free_vedio_btn:Button Label_8:Label RoadScrollView:ScrollView " +
        range("RoadScrollView/Level_#:ImageView Level_#/LevelNum Level_#/star0:ImageView Level_#/star1:ImageView "
              "Level_#/star2:ImageView",
              1, kLevelCount) +
        range("decoration#", 1, 7) + "btn_13:ImageView btn_14:ImageView btn_15:ImageView @xuanguan_in @xuanguan_test " +
        range("@yun#", 1, 8);
    m["Interface/zhanqianbuji.ExportJson"] =
        headerLookups("_0") +
        "find_0:Button btn_16:Button buy_panel buy_panel/ScrollView_81:ScrollView Image_random/Image:Button " +
        range("Image_prop#/Image:Button Image_prop#/propsNum:LabelAtlas Image_prop#/propsPrice:LabelAtlas", 1, 4) +
        "buy_panel/btn_17 btn_17/Image_138:ImageView btn_9:ImageView btn_9/btn_11:LabelAtlas btn_9/btn_12:LabelAtlas "
        "btn_13:ImageView btn_14:ImageView btn_15:ImageView @zhanqianbuji_in @zhanqianbuji_test @zhanqianbuji_buy";
    m["Interface/renwushengji.ExportJson"] =
        headerLookups("") + "Panel_12:Layout! Panel_12/Image_null:ImageView btn_13:ImageView btn_14:ImageView " +
        "InfoPanel:ImageView " + range("InfoPanel/Progress#:LoadingBar", 1, 5) +
        range("InfoPanel/pointL#:LabelAtlas InfoPanel/pointR#:LabelAtlas", 1, 7) +
        "InfoPanel/upgradeButton:Button upgradeButton/Image_100:ImageView upgradeButton/AtlasLabel_85:LabelAtlas "
        "InfoPanel/unLockBtn:Button unLockBtn/unLockPrice InfoPanel/btn_chuji:Button InfoPanel/btn_15 "
        "@role_up_in @role_up_test @gongxihuode_in @gongxihuode_test";
    m["Interface/pet.ExportJson"] =
        headerLookups("") + "Panel_24! Panel_24/Image_8_0:ImageView PetPanel " + range("PetPanel/Pet#:ImageView", 1, 4) +
        range("Pet#/Mask Pet#/Show Pet#/Select", 1, 3) + "Pet4/Show " + range("PetPanel/PetInfo#:Layout", 1, 4) +
        range("PetInfo#/buyBtn:Button PetInfo#/selectBtn:Button PetInfo#/unSelectBtn:Button", 1, 3) +
        "@pet_in @pet_test @gongxihuode_in @gongxihuode_test";
    m["Interface/Lottery.ExportJson"] = headerLookups("") +
                                        "Panel_87:Layout Panel_87/Image_90:ImageView goldBtn:Button diamondBtn:Button " +
                                        range("Ball#:ImageView", 1, 16) +
                                        "resultsBall:ImageView @Lottery_in @Lottery_test @gongxihuode_in @gongxihuode_test";
    m["Interface/word.ExportJson"] = headerLookups("_0") + "worldInfo " +
                                     range("worldInfo/buy_panel# buy_panel#/buyBtn_1:Button", 1, 4) +
                                     "Image_18 Image_18/Button_36:Button @word_in @word_test";
    m["Interface/pk_Matchingstar.ExportJson"] =
        "Role:ImageView type:ImageView num:LabelAtlas @pk_Matchingstar_in @pk_Matchingstar_test";
    m["Interface/Supply.ExportJson"] =
        "Panel_87:Layout Panel_87/Image_89:ImageView Image_89/Image_90:ImageView shopPanel shopPanel/TiLiBtn:CheckBox "
        "shopPanel/JinBiBtn:CheckBox shopPanel/TiLiPanel:Layout shopPanel/JinBiPanel:Layout " +
        range("TiLiPanel/Box# JinBiPanel/Box# Box#/buyBtn:Button", 1, 4) +
        "closeBtn:Button @show @shop_test @gongxihuode_in @gongxihuode_test";
    m["Interface/ZuanShiBuZu.ExportJson"] = "closeBtn:Button";
    m["Interface/set.ExportJson"] =
        "Image_22:ImageView Image_22/closeBtn:Button SetPanel:Layout SetPanel/Image_73:Button SetPanel/btn_Sound:CheckBox "
        "SetPanel/btn_Operation:CheckBox AboutPanel:Layout @set_in";
    m["Interface/exitWindow.ExportJson"] = "yesbtn:Button nobtn:Button @showIn";
    m["Interface/Rank.ExportJson"] =
        "RankPanel RankPanel/LevelBtn:CheckBox RankPanel/LoopBtn:CheckBox RankPanel/closeBtn:Button "
        "RankPanel/LevelList:ListView RankPanel/LevelList_0:ListView rankRow:ImageView rankRow/mingci:LabelAtlas "
        "rankRow/touxiang:ImageView rankRow/mingzi:Label rankRow/defen:LabelAtlas @show";
    m["Interface/pk_xinxi.ExportJson"] =
        "panel panel/closeBtn:Button panel/resultList:ListView resultRow:ImageView resultRow/head:ImageView "
        "resultRow/type:ImageView resultRow/wait:ImageView resultRow/name:Label resultRow/num:LabelAtlas "
        "resultRow/result:Button @pk_xinxi_in";
    m["Interface/pk_win_lost.ExportJson"] =
        "btn_confirm:Button! btn_6 btn_6/AtlasLabel:LabelAtlas btn_8 btn_8/AtlasLabel:LabelAtlas @pk_win @pk_lost "
        "@pk_win_test";
    m["Interface/meiri.ExportJson"] =
        "meiri_panel meiri_panel/btn4:Button meiri_panel/closeBtn:Button meiri_panel/btn1:ImageView "
        "meiri_panel/AtlasLabel_1:LabelAtlas meiri_panel/AtlasLabel_2:LabelAtlas meiri_panel/ProgressBar_72:LoadingBar "
        "meiri_panel/btn6:ImageView btn6/AtlasLabel:LabelAtlas meiri_panel/btn7:ImageView btn2:ImageView btn3:ImageView "
        "@meiri_in";
    m["Interface/denglujiangli.ExportJson"] =
        "denglu_panel " + range("denglu_panel/day#:ImageView day#/Image_11 day#/Image_10", 1, 9) +
        "denglu_panel/btn_lingqu:Button Panel_106:Layout Panel_106/Image_8_0:ImageView @denglujiangli_in "
        "@gongxihuode_in @gongxihuode_test";
    m["Interface/onLineWindow.ExportJson"] = "Label_6:Label " + range("card# card#/btn:Button", 1, 4) + "closeBtn @show_In";
    m["Interface/Carnival.ExportJson"] = "Box " + range("Box/d#:ImageView d#/mask d#/today", 1, 7) +
                                         "Box/btn:Button Box/closeBtn:Button Panel_20 Panel_20/Image_22:ImageView "
                                         "Panel_20/Image_25 @showIn";
    m["Interface/Lollipop.ExportJson"] =
        "Panel_19:Layout Image_20:ImageView Image_21:ImageView Box Box/ListView_4:ListView offer/Btn:Button "
        "Box/Button_41:Button Box/num:LabelAtlas @showIn";
    m["Interface/complaintsWindow.ExportJson"] = "Image_1 Image_1/closeBtn:Button!";
    m["Interface/vip.ExportJson"] = "btn_1 btn_1/closeBtn_0:Button! @vip_in";
    m["Interface/mount.ExportJson"] = "Image_1 Image_1/closeBtn:Button! @mount_in";
    m["map/UI/MissionMode.ExportJson"] =
        "Jump! Attack! Slide! Pause! distance:LabelAtlas show:LabelAtlas goal_panel goal_panel/target:LabelAtlas " +
        range("ProgressBar# ProgressBar#/Pro:LoadingBar", 1, 3) + range("ProgressBar#/Rate:LabelAtlas", 1, 2) +
        "world world/pkpoints:LabelAtlas @NormalMode @AttackMode @NormalMode_left @AttackMode_left @Pro1 @Pro2 @Pro3 " +
        range("@pk#", 0, 5) + range("@Task#", 0, 4) + "@pkfailed";
    m["map/UI/NewGuide.ExportJson"] = "guide_button! @in @cotinue @out";
    m["Interface/fuhuo.ExportJson"] = "fuhuo_panel fuhuo_panel/free_fuhuo_btn! fuhuo_panel/closeBtn! @fuhuo_in @fuhuo_num @num0_in";
    // Both layouts must satisfy the same list.
    for (const char* gift : {"Interface/ZorvGift.ExportJson", "Interface/PassGift.ExportJson"}) {
        m[gift] = "Image_2 Image_2/libao_buybtn! Image_2/closeBtn! @xingyunlibao_normal_in @hand @xingyunlibao_normal_test @in @run";
    }
    m["Interface/pk_Matchingend.ExportJson"] = "btn_9! @pk_Matchingend_in @pk_Matchingend_test";
    m["Interface/win.ExportJson"] =
        "PointBoard PointBoard/MaxPoints:LabelAtlas PointBoard/ShowTime:LabelAtlas PointBoard/Distance:LabelAtlas "
        "PointBoard/Charge:LabelAtlas continue! BeStronger! @win_in @win_mode_1 @win_mode_2 @win_mode_3 @win_test "
        "@win_highest";
    m["Interface/guoguanrenwu_2.ExportJson"] =
        "renwu_panel " + range("renwu_panel/renwu# renwu#/AtlasLabel:LabelAtlas", 1, 4) +
        "Image_90 renwu_panel/btn_countie! renwu_panel/btn_strong! @guoguanrenwu_win @guoguanrenwu_lost @guoguanrenwu_test " +
        range("@guoguanrenwu_win#", 1, 4);
    return m;
}

/** The lookups of one file checked against the written tree; throws on the first miss. */
void checkLookups(const UiLayoutPlan& plan, const LayoutWriter& writer, const std::string& lookups, ResBundle& bundle) {
    // `>>` never yields an empty entry, so reading `entry[0]` and `entry.back()` is always in
    // range.
    std::istringstream in(lookups);
    std::string entry;
    std::set<std::string> animations;
    for (const UiAnimationPlan& a : plan.animations) animations.insert(a.name);
    while (in >> entry) {
        // Animations are checked against the plan's names, not the written file, and then handed
        // to the bundle as expected.
        if (entry[0] == '@') {
            const std::string name = entry.substr(1);
            if (!animations.count(name)) throw std::runtime_error(plan.path + ": no animation " + name);
            bundle.expect(plan.path, Check::Animation, name);
            continue;
        }
        // A trailing '!': the code wires it without switching its touch on, so the layout must.
        const bool touchOn = entry.back() == '!';
        if (touchOn) entry.pop_back();
        // Only the first ':' and the first '/' split the entry. "Image_89/Image_90:ImageView"
        // gives parent "Image_89", name "Image_90" and kind "ImageView".
        const size_t colon = entry.find(':');
        const std::string path = entry.substr(0, colon);
        const std::string kind = colon == std::string::npos ? std::string() : entry.substr(colon + 1);
        const size_t slash = path.find('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        const std::string parent = slash == std::string::npos ? std::string() : path.substr(0, slash);
        // The first widget of that name (under a parent of that name).
        const std::vector<Placed>& found = writer.placed(name);
        const Placed* hit = nullptr;
        for (const Placed& p : found) {
            // The parent must be the widget's direct parent. When several widgets share a name,
            // the first match in tree order is used.
            if (parent.empty() || p.parent == parent) {
                hit = &p;
                break;
            }
        }
        if (!hit) throw std::runtime_error(plan.path + ": no widget " + path);
        // An empty kind skips this test. "Layout" matches only a Panel, through `checkKindOf`.
        if (!kind.empty() && kind != checkKindOf(hit->widget->kind)) {
            throw std::runtime_error(plan.path + ": " + path + " is " + checkKindOf(hit->widget->kind) + ", not " + kind);
        }
        // Requires `touch` to be exactly 1, so a button left at the default -1 fails even though
        // it would touch by default.
        if (touchOn && hit->widget->touch != 1) throw std::runtime_error(plan.path + ": " + path + " must take touches");
        // The full path, parent included, and the kind (possibly empty) go to the bundle's checks.
        bundle.expect(plan.path, Check::Widget, path, kind);
    }
}

}  // namespace

void writeLayouts(ResBundle& bundle) {
    const std::map<std::string, std::string> lookups = codeLookups();
    std::set<std::string> folders;
    // `write` must run before `checkLookups`, which reads the widgets that `write` placed.
    for (const UiLayoutPlan& plan : uiLayouts()) {
        LayoutWriter writer(plan);
        writer.write(bundle);
        const auto it = lookups.find(plan.path);
        if (it == lookups.end()) throw std::runtime_error("no code lookups listed for " + plan.path);
        checkLookups(plan, writer, it->second, bundle);
        folders.insert(folderOf(plan.path));
    }
    // Every table path was found in the loop above, so unequal sizes mean `lookups` holds a key
    // the table lacks, or the table repeats a path.
    if (lookups.size() != uiLayouts().size()) throw std::runtime_error("code lookups list a layout the table lacks");
    // Each map is drawn once and then written into every distinct folder that holds a layout,
    // under the same names the atlas options refer to.
    const std::string light = digitMapPng(false), ink = digitMapPng(true);
    for (const std::string& folder : folders) {
        bundle.write(folder + kDigitMapFile, light, FileKind::Image);
        bundle.write(folder + kInkDigitMapFile, ink, FileKind::Image);
    }
}

}  // namespace resgen
