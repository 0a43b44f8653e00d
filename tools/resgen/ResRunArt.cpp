// The run's own pictures: the sheets it loads by name (every frame it looks up, numbered runs
// complete from 1) and the backgrounds it opens as files. The item sheet is a PVR texture in the
// compressed container, and the flying coins' plist names that same texture, because every item
// of a segment draws in one batch over it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ResBundle.h"
#include "ResCanvas.h"
#include "ResFamilies.h"
#include "ResPalette.h"
#include "ResSheet.h"

namespace resgen {

namespace {

// One full turn in radians. star() divides it into 2 × points equal steps between alternating tips
// and inner corners.
const float kTurn = 6.2831853f;

// Ignores its argument: every shape in this file gets the same palette outline, whatever its fill.
Rgba outlineOf(Rgba) { return outlineColour(); }

// Centred bold text with a dark edge. The edge width is size / 9, but never under 1.5: size 30
// gives about 3.3, size 14 gives 1.5.
void label(ResCanvas& c, const std::string& text, float cx, float cy, float size, float maxWidth,
           Rgba colour = rgb(0xffffff)) {
    c.text(text, cx, cy, size, colour, FontFace::SansBold, maxWidth, rgba(0x202020e0), std::max(1.5f, size / 9));
}

// Pads to two digits for frame names: 1 becomes "01", 12 stays "12". This is how frames like
// fireTail01 and box_02 get their names.
std::string n2(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// A rounded plate with a centred word. The text height is half the plate's height, and its width
// is held to w - 16 so the word stays clear of the rounded ends.
ResCanvas banner(int w, int h, Rgba c, const std::string& text) {
    ResCanvas k(w, h);
    k.roundRect(2, 2, w - 4.0f, h - 4.0f, h * 0.3f, c, outlineOf(c), 3);
    label(k, text, w / 2.0f, h / 2.0f, h * 0.5f, w - 16.0f);
    return k;
}

// Produces points × 2 vertices, alternating outer and inner radius. The angle runs clockwise from
// straight up, because x uses sin and y uses -cos, so vertex 0 is (cx, cy - outer) when turn is 0.
std::vector<std::pair<float, float>> star(float cx, float cy, float outer, float inner, int points, float turn = 0) {
    std::vector<std::pair<float, float>> p;
    for (int i = 0; i < points * 2; ++i) {
        const float a = turn + kTurn * i / (points * 2), r = (i % 2) ? inner : outer;
        p.push_back({cx + r * std::sin(a), cy - r * std::cos(a)});
    }
    return p;
}

/** Nested outlines fading inward: a glow along a rectangle's edges. */
void edgeGlow(ResCanvas& k, Rgba colour, int bands, float step) {
    // Band i keeps (1 - i / bands) of the alpha and is inset by i × step. For 24 bands from alpha
    // 208, band 0 has 208 and band 12 has 104. Each stroke is step + 0.5 wide, so neighbouring
    // bands overlap slightly and leave no gap.
    for (int i = 0; i < bands; ++i) {
        Rgba c = colour;
        c.a = static_cast<uint8_t>(colour.a * (1.0f - static_cast<float>(i) / bands));
        const float inset = i * step;
        k.roundRect(inset, inset, k.width() - 2 * inset, k.height() - 2 * inset, 30, Rgba{0, 0, 0, 0}, c, step + 0.5f);
    }
}

// An eight-pointed star whose inner radius is 45% of its outer; the outer radius is (half-size -
// 2) × grow. The alpha goes on the fill only; the outline is a darker shade of the colour.
ResCanvas burst(int size, float grow, Rgba colour, int alpha) {
    ResCanvas k(size, size);
    Rgba c = colour;
    c.a = static_cast<uint8_t>(alpha);
    const float h = size / 2.0f;
    k.polygon(star(h, h, (h - 2) * grow, (h - 2) * grow * 0.45f, 8), c, shade(colour, -0.4f), 2);
    return k;
}

// ---------------------------------------------------------------------------------------------
// NewAnimation20: what the run needs from its start (the power-up offers are shown before the
// pause sheet is loaded); NewAnimation21: the large world effects.

const char* const kRoadNames[5] = {"MEADOW", "DESERT", "SNOW", "NIGHT", "VOLCANO"};
// Indexed by road 0..4, in the same order as kRoadNames; the gates below take their tint from it.
const uint32_t kRoadTint[5] = {0x8d6e63, 0xd4a056, 0x90a4ae, 0x5c6bc0, 0x6d4c41};

// Fills and writes two sheets, NewAnimation20 and NewAnimation21, each under map/plists with its
// plist and png.
void writeAnimationSheets(ResBundle& bundle) {
    ResSheet a;
    // Each lambda is called on the spot, so a one-off picture is built and added in a single
    // statement.
    a.add("dangban.png", [] {
        ResCanvas k(27, 28);
        k.roundRect(1, 1, 25, 26, 3, rgb(0xa1887f), rgb(0x4e342e), 2);
        k.line(4, 10, 23, 10, 1.5f, rgb(0x6d4c41));
        k.line(4, 18, 23, 18, 1.5f, rgb(0x6d4c41));
        return k;
    }());
    a.add("getLolly.png", [] {
        ResCanvas k(190, 56);
        k.roundRect(2, 2, 186, 52, 18, rgb(0xf48fb1), outlineOf(rgb(0xf48fb1)), 3);
        k.line(30, 30, 30, 50, 4, rgb(0xffffff));
        k.ellipse(30, 22, 14, 14, rgb(0xec407a), rgb(0xffffff), 3);
        label(k, "LOLLY", 112, 28, 26, 120);
        return k;
    }());
    a.add("Bouns.png", banner(170, 56, rgb(0xffb300), "BONUS"));
    a.add("UpBox.png", [] {
        ResCanvas k(64, 64);
        const Rgba c = rgb(0x66bb6a);
        k.roundRect(2, 30, 60, 32, 6, c, outlineOf(c), 2.5f);
        for (int i = 0; i < 4; ++i) k.line(14, 28 - i * 7.0f, 50, 24 - i * 7.0f, 3, rgb(0x9e9e9e));
        k.roundRect(8, 2, 48, 8, 3, rgb(0xbdbdbd), rgb(0x424242), 2);
        label(k, "UP", 32, 46, 16, 50);
        return k;
    }());
    a.add("UpBoxLow.png", [] {
        ResCanvas k(54, 58);
        const Rgba c = rgb(0xbc8a5f);
        k.roundRect(2, 2, 50, 54, 4, c, outlineOf(c), 2.5f);
        k.line(4, 4, 50, 54, 3, shade(c, -0.35f));
        k.line(50, 4, 4, 54, 3, shade(c, -0.35f));
        label(k, "BOX", 27, 29, 14, 44);
        return k;
    }());
    a.add("fire.png", [] {
        ResCanvas k(84, 52);
        k.radialGlow(42, 26, 30, rgba(0xffab40c0));
        k.ellipse(42, 26, 22, 20, rgb(0xff5722), rgb(0xbf360c), 2.5f);
        k.ellipse(38, 24, 11, 10, rgb(0xffeb3b));
        return k;
    }());
    // Two flame frames. Frame 2 uses a wave of 5, which moves the upper points down and the lower
    // ones up, so the tail narrows between fireTail01 and fireTail02.
    for (int i = 1; i <= 2; ++i) {
        ResCanvas k(70, 36);
        const float wave = i == 1 ? 0 : 5;
        k.polygon({{0, 18},
                   {24, 4 + wave},
                   {40, 12},
                   {68, 8 - wave / 2},
                   {52, 18},
                   {68, 28 + wave / 2},
                   {40, 24},
                   {24, 32 - wave}},
                  rgba(0xff9800c0), rgba(0xe65100c0), 2);
        a.add("fireTail" + n2(i) + ".png", k);
    }
    a.add("warning.png", [] {
        ResCanvas k(64, 56);
        k.polygon({{32, 3}, {61, 53}, {3, 53}}, rgb(0xffeb3b), rgb(0xd50000), 4);
        label(k, "!", 32, 36, 28, 30, rgb(0xd50000));
        return k;
    }());
    // Gates: a barred frame per road type and door number, hung from above the creature's place.
    for (int road = 0; road <= 4; ++road) {
        for (int door = 1; door <= 3; ++door) {
            ResCanvas k(64, 220);
            const Rgba c = shade(rgb(kRoadTint[road]), door == 1 ? 0.0f : (door == 2 ? -0.2f : 0.25f));
            k.roundRect(2, 2, 60, 216, 6, shade(c, 0.5f), outlineOf(c), 3);
            // Four bars at x = 12, 25, 38 and 51, plus two cross rails at y = 40 and 180. The
            // numbered disc sits at the middle height, 110.
            for (int bar = 0; bar < 4; ++bar) k.line(12 + bar * 13.0f, 6, 12 + bar * 13.0f, 214, 4, c);
            for (float y : {40.0f, 180.0f}) k.line(6, y, 58, y, 4, c);
            k.ellipse(32, 110, 18, 18, rgb(0xfafafa), outlineOf(c), 2.5f);
            label(k, std::to_string(door), 32, 110, 22, 30, rgb(0x37474f));
            a.add("door" + std::to_string(road) + "_" + std::to_string(door) + ".png", k);
        }
    }
    // Four frames that grow and fade: grow goes 0.6, 0.8, 1.0, 1.2 and alpha goes 215, 175, 135,
    // 95.
    for (int i = 1; i <= 4; ++i)
        a.add("enemy1Bow" + n2(i) + ".png", burst(90, 0.4f + 0.2f * i, rgb(0xffee58), 255 - 40 * i));
    // Seven rings with radius 12 to 36 in steps of 4. The alpha is ORed into the colour's low byte
    // as 255 - 28i, going from 227 down to 59.
    for (int i = 1; i <= 7; ++i) {
        ResCanvas k(70, 70);
        const float r = 8 + 4.0f * i;
        k.ellipse(35, 35, r, r, Rgba{0, 0, 0, 0}, rgba(0xfff9c400 | static_cast<uint32_t>(255 - 28 * i)), 4);
        a.add("jump_light" + std::to_string(i) + ".png", k);
    }
    struct Offer {
        const char* frame;
        uint32_t colour;
        const char* letter;
        const char* caption;
    };
    // Four power-up cards, each with a big letter over a caption. Start_Sprilt and End_Sprilt get
    // the same picture under two names.
    for (const Offer& o :
         {Offer{"Start_Sprilt.png", 0x29b6f6, "R", "SPRINT"}, Offer{"Start_Shield.png", 0x26c6da, "S", "SHIELD"},
          Offer{"End_Sprilt.png", 0x29b6f6, "R", "SPRINT"}, Offer{"End_ChangePeople.png", 0xffa726, "C", "CHANGE"}}) {
        ResCanvas k(130, 100);
        const Rgba c = rgb(o.colour);
        k.roundRect(2, 2, 126, 96, 16, c, outlineOf(c), 3);
        label(k, o.letter, 65, 40, 40, 60);
        label(k, o.caption, 65, 78, 16, 110);
        a.add(o.frame, k);
    }
    a.add("StartAndEndProgress.png", [] {
        ResCanvas k(112, 12);
        k.roundRect(1, 1, 110, 10, 5, rgb(0x76ff03), rgb(0x33691e), 1.5f);
        return k;
    }());
    // Every frame added to a so far goes into this one sheet's plist and texture.
    a.write(bundle, "map/plists/NewAnimation20.plist", "map/plists/NewAnimation20.png");

    ResSheet b;
    // A full-window 800 × 480 frame: 24 bands of red, inset 3 apart, fading toward the middle.
    b.add("hurt.png", [] {
        ResCanvas k(800, 480);
        edgeGlow(k, rgba(0xff1744d0), 24, 3);
        return k;
    }());
    b.add("jsqj1.png", banner(180, 64, rgb(0xffd600), "SPEED"));
    b.add("jsqj2.png", banner(120, 64, rgb(0xffd600), "UP!"));
    b.add("jsqj3.png", [] {
        ResCanvas k(200, 200);
        k.ellipse(100, 100, 94, 94, rgba(0xfff17640), rgb(0xffd600), 6);
        return k;
    }());
    b.add("speedLine.png", [] {
        ResCanvas k(320, 8);
        // 32 segments, each 10 wide, fill the 320 width. Alpha drops by 7 per segment, from 255 to
        // 38.
        for (int i = 0; i < 32; ++i) {
            Rgba c = rgb(0xffffff);
            c.a = static_cast<uint8_t>(255 - i * 7);
            k.fillRect(i * 10.0f, 1, 10, 6, c);
        }
        return k;
    }());
    b.add("rainBow.png", [] {
        ResCanvas k(760, 200);
        const uint32_t bands[6] = {0xef5350, 0xffa726, 0xffee58, 0x66bb6a, 0x42a5f5, 0xab47bc};
        // The ellipses are centred at y = 230, below the 200-high canvas, so only their upper arcs
        // show. Each band is 14 smaller and stroked 14 wide, so the bands touch without gaps.
        for (int i = 0; i < 6; ++i) {
            Rgba c = rgb(bands[i]);
            c.a = 200;
            k.ellipse(380, 230, 360 - i * 14.0f, 220 - i * 14.0f, Rgba{0, 0, 0, 0}, c, 14);
        }
        return k;
    }());
    b.add("congratulations.png", banner(420, 90, rgb(0xff7043), "CONGRATULATIONS!"));
    b.write(bundle, "map/plists/NewAnimation21.plist", "map/plists/NewAnimation21.png");
}

// ---------------------------------------------------------------------------------------------
// The items, on the batch texture: coins yellow discs with their value, candies pink, the gem a
// cyan diamond, power-ups squares with a letter.

ResCanvas coin(int size, const std::string& value) {
    // An outer disc, an inner ring inset 6, and the coin's value in pale text.
    ResCanvas k(size, size);
    const float h = size / 2.0f;
    k.ellipse(h, h, h - 1.5f, h - 1.5f, rgb(0xffd54f), rgb(0xb8860b), 2.5f);
    k.ellipse(h, h, h - 6, h - 6, Rgba{0, 0, 0, 0}, rgb(0xffecb3), 1.5f);
    label(k, value, h, h, size * 0.45f, size - 8.0f, rgb(0xfff8e1));
    return k;
}

// A rounded square with a letter. The size defaults to 42 and the letter is 55% of it.
ResCanvas square(uint32_t colour, const std::string& letter, int size = 42) {
    ResCanvas k(size, size);
    const Rgba c = rgb(colour);
    k.roundRect(2, 2, size - 4.0f, size - 4.0f, 7, c, outlineOf(c), 2.5f);
    label(k, letter, size / 2.0f, size / 2.0f, size * 0.55f, size - 8.0f);
    return k;
}

// The open frame raises the lid from y = 6 to y = 2 and puts a glow under it; the body is drawn
// the same either way.
ResCanvas crate(Rgba c, const std::string& letter, bool open) {
    ResCanvas k(44, 44);
    k.roundRect(3, 12, 38, 30, 4, c, outlineOf(c), 2.5f);
    k.roundRect(1, open ? 2 : 6, 42, 10, 3, shade(c, 0.25f), outlineOf(c), 2.5f);
    if (open) k.radialGlow(22, 12, 14, rgba(0xfff59dd0));
    label(k, letter, 22, 28, 18, 30);
    return k;
}

void writeItems(ResBundle& bundle) {
    ResSheet g;
    // Three coin sizes, 28, 32 and 36, labelled 2, 4 and 6.
    g.add("money1.png", coin(28, "2"));
    g.add("money2.png", coin(32, "4"));
    g.add("money3.png", coin(36, "6"));
    const uint32_t candy[4] = {0xf48fb1, 0xf06292, 0xec407a, 0xf8bbd0};
    // Four candies in pink tones: a round body with a twisted end on each side and a white stripe.
    for (int i = 1; i <= 4; ++i) {
        ResCanvas k(40, 26);
        const Rgba c = rgb(candy[i - 1]);
        k.polygon({{1, 3}, {12, 13}, {1, 23}}, shade(c, -0.15f), outlineOf(c), 1.5f);
        k.polygon({{39, 3}, {28, 13}, {39, 23}}, shade(c, -0.15f), outlineOf(c), 1.5f);
        k.ellipse(20, 13, 11, 10, c, outlineOf(c), 2);
        k.line(15, 8, 25, 18, 2, rgb(0xffffff));
        g.add("tanguo" + std::to_string(i) + ".png", k);
    }
    g.add("gem.png", [] {
        ResCanvas k(36, 40);
        k.polygon({{18, 2}, {34, 16}, {18, 38}, {2, 16}}, rgb(0x26c6da), rgb(0x006064), 2.5f);
        k.polygon({{18, 6}, {26, 16}, {18, 16}}, rgba(0xe0f7fae0));
        return k;
    }());
    g.add("prop_rush.png", square(0x29b6f6, "R"));
    g.add("balkBow.png", square(0xab47bc, "B"));
    g.add("prop_protect.png", square(0x26a69a, "S"));
    g.add("prop_power.png", square(0xef5350, "P"));
    g.add("prop_magnet.png", square(0xff7043, "M"));
    g.add("prop_changeGold.png", square(0xffc400, "G"));
    g.add("propEffect.png", [] {
        ResCanvas k(64, 64);
        k.radialGlow(32, 32, 32, rgba(0xfffde7ff));
        k.polygon(star(32, 32, 30, 12, 6), rgba(0xffffff50));
        return k;
    }());
    g.add("gold_star.png", [] {
        ResCanvas k(18, 18);
        k.polygon(star(9, 9.5f, 8.5f, 3.5f, 5), rgb(0xffeb3b), rgb(0xf57f17), 1);
        return k;
    }());
    // The ring an eaten coin leaves holds three of these stars: on one texture, ring and stars of
    // every eaten coin go out in one draw call.
    g.add("gold_circle.png", [] {
        ResCanvas k(80, 80);
        k.ellipse(40, 40, 36, 36, Rgba{0, 0, 0, 0}, rgb(0xffd54f), 5);
        return k;
    }());
    for (int i = 1; i <= 2; ++i) g.add("box_" + n2(i) + ".png", crate(rgb(0x8d6e63), "?", i == 2));
    for (int i = 1; i <= 2; ++i) g.add("vmx_" + n2(i) + ".png", crate(characterColour(4), "V", i == 2));
    for (int i = 1; i <= 2; ++i) g.add("tbk_" + n2(i) + ".png", crate(characterColour(1), "T", i == 2));
    for (int i = 1; i <= 2; ++i) g.add("lunt_" + n2(i) + ".png", crate(characterColour(2), "L", i == 2));
    // Two lollies that differ only in the inner swirl: frame 1 is 8 × 6 and frame 2 is 6 × 8.
    for (int i = 1; i <= 2; ++i) {
        ResCanvas k(32, 46);
        k.line(16, 28, 16, 45, 4, rgb(0xeeeeee));
        k.ellipse(16, 16, 14, 14, rgb(0xf06292), rgb(0x880e4f), 2);
        k.ellipse(16, 16, i == 1 ? 8 : 6, i == 1 ? 6 : 8, Rgba{0, 0, 0, 0}, rgb(0xffffff), 2);
        g.add("lolly_" + std::to_string(i) + ".png", k);
    }
    // Flying coins: seven tints, each spinning over two frames (face, edge).
    std::vector<std::string> flying;
    const uint32_t tints[7] = {0xffd54f, 0xffca28, 0xffb300, 0xffe082, 0xfff176, 0xffc107, 0xffd740};
    // Seven tints × two frames gives 14 names. Frame 2 narrows the horizontal radius to 6 and
    // drops the "$", so the coin looks edge-on.
    for (int v = 1; v <= 7; ++v) {
        for (int f = 1; f <= 2; ++f) {
            ResCanvas k(30, 30);
            const Rgba c = rgb(tints[v - 1]);
            k.ellipse(15, 15, f == 1 ? 13.5f : 6, 13.5f, c, rgb(0xb8860b), 2);
            if (f == 1) label(k, "$", 15, 15, 14, 20, rgb(0xfff8e1));
            const std::string name = "feijinbi" + std::to_string(v) + "_" + n2(f) + ".png";
            g.add(name, k);
            flying.push_back(name);
        }
    }
    g.add("score20.png", [] {
        ResCanvas k(64, 32);
        label(k, "+20", 32, 16, 24, 60, rgb(0xffeb3b));
        return k;
    }());
    // With score20 added, the flying plist lists 15 frames, all taken from the item sheet.
    flying.push_back("score20.png");
    // The item sheet is written as a compressed PVR texture, not a png.
    g.write(bundle, "map/plists/gift.plist", "map/plists/gift.pvr.ccz");
    // Writes a second plist that lists only the frames collected in flying and names the texture
    // written on the line before, so those frames come from the same image.
    g.writePlistOnly(bundle, "map/plists/feijinbi.plist", "map/plists/gift.pvr.ccz", flying);
}

// ---------------------------------------------------------------------------------------------
// The runner's effects, the spikes, the pause board.

void writeEffectSheets(ResBundle& bundle) {
    ResSheet e;
    e.add("attLight.png", [] {
        ResCanvas k(220, 64);
        k.radialGlow(110, 32, 110, rgba(0xfff59d90));
        k.roundRect(10, 24, 200, 16, 8, rgba(0xffffffa0));
        return k;
    }());
    e.add("perfect.png", banner(220, 64, rgb(0xffc400), "PERFECT!"));
    e.add("great.png", banner(200, 60, rgb(0x66bb6a), "GREAT!"));
    e.add("cool.png", banner(180, 56, rgb(0x42a5f5), "COOL!"));
    // Subtracting 50i touches only the alpha byte, because 150 is below 0xff: the alpha goes 205,
    // 155, 105 while the puff widens.
    for (int i = 1; i <= 3; ++i) {
        ResCanvas k(56, 32);
        k.ellipse(28, 20, 10.0f + 7 * i, 5.0f + 3 * i, rgba(0xe0e0e0ff - static_cast<uint32_t>(50 * i)),
                  rgba(0x9e9e9ec0), 1.5f);
        e.add("jump1Effect_" + n2(i) + ".png", k);
    }
    for (int i = 1; i <= 3; ++i) {
        ResCanvas k(44, 26);
        // The alpha byte drops by 60 per frame, giving 195, 135 and 75. The centre shifts 2 to the
        // right each frame.
        k.ellipse(18.0f + 2 * i, 16, 8.0f + 4 * i, 5.0f + 2 * i, rgba(0xd7ccc8ff - static_cast<uint32_t>(60 * i)));
        e.add("runEffect_" + n2(i) + ".png", k);
    }
    for (int i = 1; i <= 4; ++i) {
        // An attack swoosh standing on the runner's feet, widening frame by frame.
        ResCanvas k(180, 110);
        // The radius grows from 44 to 86. The centre at y = 106 lies near the 110-pixel bottom, so
        // only the upper arcs show. Alpha falls from 200 to 80.
        const float r = 30.0f + 14 * i;
        Rgba c = rgb(0xffffff);
        c.a = static_cast<uint8_t>(240 - 40 * i);
        k.ellipse(90, 106, r, r * 1.1f, Rgba{0, 0, 0, 0}, c, 8);
        k.ellipse(90, 106, r, r * 1.1f, Rgba{0, 0, 0, 0}, rgba(0x80d8ffa0), 3);
        e.add("bigLoad" + std::to_string(i) + ".png", k);
    }
    // Grow runs 0.63, 0.81, 0.99, 1.17 and alpha runs 210 to 75.
    for (int i = 1; i <= 4; ++i)
        e.add("attackBow" + n2(i) + ".png", burst(80, 0.45f + 0.18f * i, rgb(0xff8a65), 255 - 45 * i));
    e.write(bundle, "map/Effects/Effects.plist", "map/Effects/Effects.png");

    ResSheet d;
    // Spikes rising over five frames in one 36 × 48 box; the flash sits at four fifths of it.
    for (int i = 1; i <= 5; ++i) {
        ResCanvas k(36, 48);
        // The spike height is 46 × i / 5: 9.2, 18.4, 27.6, 36.8, 46. Every frame keeps the same 36
        // × 48 box, so the base stays put.
        const float h = 46.0f * i / 5;
        for (int s = 0; s < 3; ++s) {
            // Three spikes start at x = 1, 12.5 and 24, each 12 wide, so the last one ends at the
            // box's right edge of 36. Each tip is 6 in from its spike's start.
            const float x = 1 + s * 11.5f;
            k.polygon({{x, 47}, {x + 5.5f + 0.5f, 47 - h}, {x + 12, 47}}, rgb(0xb0bec5), rgb(0x37474f), 1.5f);
        }
        d.add("dici" + std::to_string(i) + ".png", k);
    }
    d.add("falsh.png", [] {
        ResCanvas k(48, 48);
        k.radialGlow(24, 24, 24, rgba(0xffffffff));
        k.polygon(star(24, 24, 22, 5, 4), rgba(0xffffffd0));
        return k;
    }());
    d.write(bundle, "map/plists/dici.plist", "map/plists/dici.png");

    ResSheet p;
    p.add("canSee.png", [] {
        // A 68 × 40 rectangle of black at alpha 0x8c, filled by the constructor with nothing drawn
        // over it.
        ResCanvas k(68, 40, rgba(0x0000008c));
        return k;
    }());
    p.add("pauseBG.png", [] {
        // The code puts its two buttons at three quarters of the width, at half and a quarter
        // of the height: the title and the pause sign keep to the other parts.
        ResCanvas k(380, 240);
        k.roundRect(3, 3, 374, 234, 24, rgb(0x37474f), rgb(0x102027), 4);
        label(k, "PAUSED", 190, 36, 30, 300);
        // The two bars of the pause sign sit at x 58–80 and 96–118, in the left part of the board,
        // below the title.
        k.roundRect(58, 100, 22, 80, 6, rgb(0xeceff1));
        k.roundRect(96, 100, 22, 80, 6, rgb(0xeceff1));
        return k;
    }());
    p.add("goonGame.png", banner(150, 52, buttonColour(ButtonRole::Confirm), "CONTINUE"));
    p.add("restartGame.png", banner(150, 52, buttonColour(ButtonRole::Close), "LEAVE"));
    p.add("resumeBG.png", [] {
        ResCanvas k(170, 170);
        k.ellipse(85, 85, 80, 80, rgba(0x263238c0), rgb(0xeceff1), 4);
        return k;
    }());
    // The countdown digits 1, 2 and 3, each on its own clear 110 × 110 frame.
    for (int i = 1; i <= 3; ++i) {
        ResCanvas k(110, 110);
        label(k, std::to_string(i), 55, 55, 90, 100, rgb(0xffeb3b));
        p.add("resume" + std::to_string(i) + ".png", k);
    }
    p.write(bundle, "map/plists/pauseUI.plist", "map/plists/pauseUI.png");
}

// ---------------------------------------------------------------------------------------------
// Backgrounds: a sky per road type with its name, a far and a near strip drifting behind the
// map (800 wide, drawn twice), and a narrow decoration between them.

struct Road {
    // The sky's gradient ends and the fill colours of the far and near ridge strips.
    uint32_t skyTop, skyBottom, far, near;
};

// Strips paler than the ground in front of them, so a pit reads as a pit.
const Road kRoads[5] = {
    {0x4fc3f7, 0xe1f5fe, 0x9fa8da, 0xc5e1a5},  // meadow
    {0xffb74d, 0xfff3e0, 0xd7ccc8, 0xffe0b2},  // desert
    {0x90caf9, 0xfafafa, 0xcfd8dc, 0xe3f2fd},  // snow
    {0x1a237e, 0x5c6bc0, 0x3949ab, 0x5c6bc0},  // night
    {0xb71c1c, 0xffab91, 0x8d6e63, 0xbcaaa4},  // volcano
};

/** A ridge line across a strip: peaks at a fixed rhythm, so the strip joins its own copy. */
ResCanvas ridge(int w, int h, Rgba colour, int peaks, float low, float high) {
    // The outline starts at the bottom-left corner, then crosses 2 × peaks + 1 points from x = 0
    // to x = w, and closes at the bottom-right.
    ResCanvas k(w, h);
    std::vector<std::pair<float, float>> points{{0, static_cast<float>(h)}};
    for (int i = 0; i <= peaks * 2; ++i) {
        const float x = static_cast<float>(w) * i / (peaks * 2);
        // Even points sit at h - low; odd ones rise to between 0.75 and 1.0 of high, set by (i ×
        // 7) % 5. For example, with peaks 4, h 300 and high 280, point 1 gives 7 % 5 = 2, a factor
        // of 0.875 and y = 55. Both ends are even points at the same height, so copies placed side
        // by side line up.
        const float y = (i % 2) ? h - high * (0.75f + 0.25f * ((i * 7) % 5) / 4.0f) : h - low;
        points.push_back({x, y});
    }
    points.push_back({static_cast<float>(w), static_cast<float>(h)});
    k.polygon(points, colour, shade(colour, -0.35f), 3);
    return k;
}

// A 110 × 130 picture per road. Any road other than 0 to 3 falls to the default rock.
ResCanvas decoration(int road) {
    ResCanvas k(110, 130);
    switch (road) {
        case 0:  // a tree
            k.roundRect(48, 70, 14, 58, 4, rgb(0x6d4c41), rgb(0x3e2723), 2);
            k.ellipse(55, 45, 45, 42, rgb(0x388e3c), rgb(0x1b5e20), 3);
            break;
        case 1:  // a cactus
            k.roundRect(42, 10, 26, 118, 12, rgb(0x689f38), rgb(0x33691e), 3);
            k.roundRect(12, 40, 34, 18, 9, rgb(0x689f38), rgb(0x33691e), 3);
            k.roundRect(64, 60, 34, 18, 9, rgb(0x689f38), rgb(0x33691e), 3);
            break;
        case 2:  // a fir under snow
            k.polygon({{55, 4}, {104, 110}, {6, 110}}, rgb(0x2e7d32), rgb(0x1b5e20), 3);
            k.polygon({{55, 4}, {78, 52}, {32, 52}}, rgb(0xfafafa), rgb(0xb0bec5), 2);
            k.roundRect(48, 110, 14, 18, 3, rgb(0x5d4037), rgb(0x3e2723), 2);
            break;
        case 3:  // a street lamp
            k.roundRect(51, 30, 8, 98, 3, rgb(0x455a64), rgb(0x263238), 2);
            k.radialGlow(55, 26, 40, rgba(0xfff59dd0));
            k.ellipse(55, 26, 12, 12, rgb(0xfff9c4), rgb(0x263238), 2);
            break;
        default:  // a smoking rock
            k.ellipse(55, 30, 26, 18, rgba(0x9e9e9e90));
            k.polygon({{10, 128}, {30, 60}, {60, 50}, {95, 75}, {104, 128}}, rgb(0x4e342e), rgb(0x212121), 3);
            k.line(45, 70, 60, 110, 4, rgb(0xff6d00));
            break;
    }
    return k;
}

// For each road it writes a sky jpeg plus three pngs, _1_1 for the far ridge, _2_1 for the
// decoration and _3_1 for the near ridge, then the gold map and the flash.
void writeBackgrounds(ResBundle& bundle) {
    for (int road = 0; road < 5; ++road) {
        const Road& r = kRoads[road];
        ResCanvas sky(800, 480);
        sky.verticalGradient(rgb(r.skyTop), rgb(r.skyBottom));
        // Road 3, the night sky, gets a plain moon; the other roads get a sun with a glow.
        if (road == 3) {
            sky.ellipse(640, 90, 36, 36, rgb(0xfff9c4));
        } else {
            sky.radialGlow(640, 90, 90, rgba(0xffffffa0));
            sky.ellipse(640, 90, 34, 34, rgb(0xfff59d));
        }
        // Three clouds at x = 120, 350 and 580, with the middle one 40 lower.
        for (int c = 0; c < 3; ++c) {
            const float x = 120.0f + c * 230, y = 70.0f + (c % 2) * 40;
            sky.ellipse(x, y, 50, 18, rgba(0xffffffb0));
            sky.ellipse(x + 30, y - 10, 32, 16, rgba(0xffffffb0));
        }
        Rgba text = rgb(0xffffff);
        text.a = 150;
        // For example, road 0 prints "ROAD 0  MEADOW" at 150 down the window in translucent white.
        sky.text("ROAD " + std::to_string(road) + "  " + kRoadNames[road], 400, 150, 30, text);
        bundle.write("map/BackGround/background" + std::to_string(road) + ".jpg", sky.jpeg(88), FileKind::Image);

        const std::string stem = "map/BackGround/background" + std::to_string(road) + "_";
        bundle.write(stem + "1_1.png", ridge(800, 300, rgb(r.far), 4, 90, 280).png(), FileKind::Image);
        bundle.write(stem + "2_1.png", decoration(road).png(), FileKind::Image);
        bundle.write(stem + "3_1.png", ridge(800, 170, rgb(r.near), 6, 70, 150).png(), FileKind::Image);
    }

    ResCanvas gold(800, 480);
    gold.verticalGradient(rgb(0xffe082), rgb(0xff8f00));
    for (int i = 0; i < 14; ++i) {
        // The modulos spread 14 coins across the window without randomness: i = 1 lands at (213,
        // 137).
        const float x = 40.0f + (i * 173) % 760, y = 40.0f + (i * 97) % 300;
        gold.ellipse(x, y, 14, 14, rgba(0xfff8e1a0), rgba(0xffa000c0), 2);
    }
    Rgba text = rgb(0xffffff);
    text.a = 170;
    gold.text("GOLD RUSH", 400, 150, 44, text);
    bundle.write("map/BackGround/goldMap.jpg", gold.jpeg(88), FileKind::Image);

    // A white flash the code scales up a hundredfold.
    ResCanvas light(16, 16, rgb(0xffffff));
    // A 16 × 16 plain white square, saved as a jpeg at quality 90.
    bundle.write("map/BackGround/light.jpg", light.jpeg(90), FileKind::Image);
}

}  // namespace

// Writes the four groups in this order, each straight into the same bundle.
void writeRunArt(ResBundle& bundle) {
    writeAnimationSheets(bundle);
    writeItems(bundle);
    writeEffectSheets(bundle);
    writeBackgrounds(bundle);
}

}  // namespace resgen
