// The editor layouts of the game as a table: for each file its widgets (the names, kinds,
// parents, tags and touch flags the code looks up, plus the decoration around them), their
// looks, and the UI animations the code plays. ResLayouts.cpp turns each entry into the layout
// file, its own sheet and the digit map beside it.
//
// Positions are the widget's centre in its frame of reference: window coordinates for the
// widgets of a screen, the inner container of a scroll view for that view's children (and their
// children), and the item's own box (origin at its bottom-left corner) for the children of a
// list item. The writer turns them into the reader's parent-relative positions.
#ifndef TAMBER_RESGEN_RESLAYOUTTABLE_H
#define TAMBER_RESGEN_RESLAYOUTTABLE_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace resgen {

enum class UiKind { Panel, Image, Button, CheckBox, Label, Atlas, Bar, Scroll, List };

/** How a widget's picture is drawn (panels: their background). */
enum class UiLook {
    None,      // no picture (panels: no background)
    Dim,       // panels: a translucent black veil over the screen below
    Plate,     // light grey panel, title on top, further lines as body text
    Slate,     // the same panel dark, its text light (under the white texts the code writes)
    Card,      // light card with a coloured band carrying the first line
    Button,    // rounded button in its role colour with its caption
    Pill,      // header counter: rounded pill with a symbol at its left end
    Ribbon,    // coloured banner with a large caption
    Stamp,     // outlined stamp, slightly transparent inside
    Badge,     // small round badge with a short text
    BarFrame,  // dark trough of a bar, caption at its left
    BarFill,   // the fill of a loading bar
    Tab,       // check box drawn as a tab (off: pale, on: full colour)
    Toggle,    // check box drawn as a switch (off: grey, on: green); caption "ON|OFF" names both states
    Clear,     // fully transparent (a touch area)
    Tree,      // decoration of the level map
    Cloud,     // cloud of the level map
    Ball,      // lottery ball
    Picture,   // framed picture placeholder (a character, a prize) with its caption
    Veil,      // dark translucent cover with a caption (a locked card)
    Glow,      // soft round light
    Hand,      // pointing hand
    Frame,     // outline around a card that is chosen or due (no fill)
};

struct UiWidget {
    UiKind kind = UiKind::Panel;
    std::string name;
    float x = 0, y = 0;  // centre (see the top of this file)
    float w = 0, h = 0;
    int tag = -1;        // < 0: none written
    int touch = -1;      // < 0: by kind (buttons, check boxes, scroll and list views on)
    UiLook look = UiLook::None;
    uint32_t colour = 0;  // 0xRRGGBB of the look; 0: the look's default
    std::string caption;  // text of the picture (lines split by '\n'); labels and digit labels: their text
    // Rows of text: with textStep > 0 the lines after the first (the title) go left-aligned at
    // textX from the picture's left edge, line i at textTop + (i - 1) × textStep from its top;
    // a part after '|' is centred at textX2 (a decimal point between two digit labels).
    // Without rows, textTop > 0 puts a veil's word that far from the top (clear of the card it
    // covers), and starts a card's body that far down (clear of what the code puts in its middle).
    float textTop = 0, textStep = 0, textX = 0, textX2 = 0;
    float captionW = 0;    // > 0: the caption keeps to the left captionW pixels; a figure takes the rest
    float textBottom = 0;  // body text keeps clear of the bottom textBottom pixels
    float scale = 1;      // scale in the layout (0: shown only by an animation)
    bool visible = true;
    int fontSize = 18;    // labels
    float innerW = 0, innerH = 0;  // scroll and list views
    int direction = 0;             // scroll and list views: 1 vertical, 2 horizontal
    int percent = 100;             // loading bars
    // Labels and digit labels: the longest text the game's code puts there ("" : the caption),
    // the anchor they grow from (0 left, 0.5 centre, 1 right), the widget whose picture they
    // read on ("" : the parent), and dark digits for light grounds.
    std::string longest;
    float anchorX = 0.5f;
    std::string on;
    bool inkDigits = false;
    // Widgets of one group are alternatives: the code shows one of them at a time.
    std::string group;
    // A board: the widgets of its screen drawn later and lying within it sit on it, as if nested
    // (the code needs them outside it, in the window's coordinates).
    bool board = false;
    std::vector<UiWidget> children;
};

/** What one track of an animation does to its widget, ending at the widget's layout position,
 *  opaque and at scale 1 (except Hide and Place, which arrange a screen's parts). */
enum class UiMove {
    Slide,   // from the layout position + (dx, dy) to the layout position
    Pop,     // scale from `from` to 1 with a small overshoot
    Pulse,   // scale 1 → 1.08 → 1
    Wobble,  // rotation 0 → 8 → −8 → 0
    Fade,    // opacity from 0 to 255
    Hide,    // scale 0 throughout (a part that must stay hidden)
    Place,   // to the layout position + (dx, dy), held there (the run's left-handed controls)
};

struct UiStep {
    std::string widget;  // unique in its layout
    UiMove move = UiMove::Pop;
    float dx = 0, dy = 0;
    float from = 0.2f;   // Pop: the starting scale
    int frames = 4;      // length in frames of 0.1 s
};

struct UiAnimationPlan {
    std::string name;
    std::vector<UiStep> steps;
};

struct UiLayoutPlan {
    std::string path;  // relative to the bundle
    std::vector<UiWidget> widgets;  // under a root panel of 800 × 480
    std::vector<UiAnimationPlan> animations;
    bool window = false;  // a pop-up: the root veils the screen below and takes its touches
};

/** Every layout file the game opens, in a fixed order. */
const std::vector<UiLayoutPlan>& uiLayouts();

/** Calls `visit` with every widget of `plan`, each before its children, in the order they stand. */
void forEachWidget(const UiLayoutPlan& plan, const std::function<void(const UiWidget&)>& visit);

/** The digit maps of the layouts' digit labels: kDigitMapChars from its first character (the
 *  layouts' startCharMap), in cells of kDigitCellW × kDigitCellH, written beside each layout
 *  folder's files; light digits with a dark edge for dark grounds, dark digits for light ones.
 *  They start at the minus sign: a saved balance may be below zero and shows its sign. */
constexpr const char* kDigitMapFile = "ui_digits.png";
constexpr const char* kInkDigitMapFile = "ui_digits_ink.png";
constexpr uint32_t kDigitColour = 0xFFFFFF;
constexpr uint32_t kInkDigitColour = 0x1E2228;
/** The level map's boxes (the layout's and the menus' sheet's alike). */
constexpr uint32_t kLevelBoxColour = 0x2F6DB5;
constexpr const char* kDigitMapChars = "-./0123456789:";
constexpr int kDigitCellW = 14;
constexpr int kDigitCellH = 22;

/** The English caption of a widget's picture: a small map from the names the code uses
 *  ("ms_1" → "BACK"), else the name itself. */
std::string uiCaptionOf(const std::string& widgetName);

/** Guide holes of the first run (frame, window centre); the frame is the hole, so each is a
 *  little larger than the widget it uncovers. Shared with the menus' sheet. */
struct GuideHole {
    const char* frame;
    float x, y;
    int w, h;
};
const std::vector<GuideHole>& guideHoles();

/** The lock "locked.png" the mode screen puts on the middle of a mode not yet open. */
constexpr int kModeLockW = 52;
constexpr int kModeLockH = 54;

/** The guide's hand "shou.png", hung by its top-left corner from a hole's centre. */
constexpr int kGuideHandW = 48;
constexpr int kGuideHandH = 38;

/** The level box of the level map: the frame "xuanguan/levelBox.png" and the size of "Level_n". */
constexpr int kLevelBoxSize = 84;
constexpr int kLevelCount = 51;

}  // namespace resgen

#endif  // TAMBER_RESGEN_RESLAYOUTTABLE_H
