// The armatures: every skeleton file the game registers, each with its own sheet listed in the
// file, a few bones whose displays are frames of that sheet, and the movements the code plays
// with the loop flags its listeners need (a looping movement reports every pass, a movement
// played once reports its end: the intro, the runner's roll and attack and the enemies' idles
// chain on these).
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ResBundle.h"
#include "ResCanvas.h"
#include "ResFamilies.h"
#include "ResPalette.h"
#include "ResSheet.h"
#include "ResSkeleton.h"

namespace resgen {

namespace {

// One full turn in radians. Key rotations are in radians, so kTurn / 2 is the half turn the flips
// pass through and kTurn brings a bone back to its rest angle.
const float kTurn = 6.2831853f;

using Key = ResSkeleton::Key;

// The fill colour is ignored. Every outline in this file gets the same outlineColour(), whatever
// fill it surrounds.
Rgba outlineOf(Rgba) { return outlineColour(); }

/** A label that stays readable on any fill: white with a dark rim. */
void label(ResCanvas& c, const std::string& text, float cx, float cy, float size, float maxWidth) {
    // The rim is size / 8 wide, but never under 1.5. Size 46 gives a 5.75 rim; size 11 would give
    // 1.375, so 1.5 is used.
    c.text(text, cx, cy, size, rgb(0xffffff), FontFace::SansBold, maxWidth, rgba(0x202020e0), std::max(1.5f, size / 8));
}

/** A rounded board filling the canvas, with its text. */
void board(ResCanvas& k, Rgba c, const std::string& text, float textSize) {
    // The board is inset 3 on each side, so a 300 × 100 canvas gets a 294 × 94 rectangle with
    // corner radius 22 (0.22 of the height) and a 4 wide outline.
    k.roundRect(3, 3, k.width() - 6.0f, k.height() - 6.0f, k.height() * 0.22f, c, outlineOf(c), 4);
    // Text is centred and kept 10 in from each side, so a 300 wide board allows 280 for it.
    label(k, text, k.width() / 2.0f, k.height() / 2.0f, textSize, k.width() - 20.0f);
}

/** One armature under construction: its skeleton and its sheet, written together. */
class Build {
public:
    // Parts, bones and movements must all be added before write(). write() adds the sheet entry
    // and serialises the JSON, so anything added afterwards never reaches the file.
    Build(const std::string& folder, const std::string& name) : m_folder(folder), m_skeleton(name) {}

    // Frame names, the sheet name and the file name all come from this one armature name, so they
    // stay consistent with each other.
    const std::string& name() const { return m_skeleton.name(); }
    ResSkeleton& skeleton() { return m_skeleton; }

    /** A display frame "<armature>_<part>.png" drawn on a w × h canvas, placed on its bone by
     *  the pivot (0..1 from the bottom left). Returns the frame name. */
    std::string part(const std::string& part, int w, int h, float pivotX, float pivotY,
                     const std::function<void(ResCanvas&)>& draw) {
        // For armature "lunt", part "legs" gives the stem "lunt_legs". The texture entry takes the
        // bare stem and the display frame takes "lunt_legs.png", which is the pairing ResSkeleton
        // expects between a display and its texture entry.
        const std::string stem = name() + "_" + part;
        ResCanvas canvas(w, h);
        // The callback draws onto the fresh w × h canvas before the canvas is stored, so whatever
        // it draws becomes the frame.
        draw(canvas);
        m_sheet.add(stem + ".png", canvas);
        // The texture size is taken from the integer canvas size, so the skin is placed on exactly
        // the pixels that were drawn.
        m_skeleton.texture(stem, static_cast<float>(w), static_cast<float>(h), pivotX, pivotY);
        // The returned ".png" name is what a caller passes to bone() as a display.
        return stem + ".png";
    }

    /** Writes "<folder><name>.ExportJson" with the sheet "<name>0.plist" + ".png" beside it, and
     *  records what the game asks of it. */
    void write(ResBundle& bundle, const std::vector<std::string>& required) {
        // The sheet for "lunt" is "lunt0", written as "lunt0.plist" and "lunt0.png".
        const std::string sheet = name() + "0";
        // The skeleton gets only the bare file name, because sheets are listed relative to the
        // skeleton's folder. This must come before json() below, or the sheet would not be listed.
        m_skeleton.sheet(sheet + ".plist");
        // The sheet files themselves are written at full paths inside the same folder as the
        // skeleton.
        m_sheet.write(bundle, m_folder + sheet + ".plist", m_folder + sheet + ".png");
        const std::string path = m_folder + name() + ".ExportJson";
        // The JSON is produced only here, after every part, bone, movement and the sheet entry has
        // been added.
        bundle.write(path, m_skeleton.json(), FileKind::Skeleton);
        // Besides writing the file, the bundle is told what the game will look up in it: the
        // armature by name, then each required movement.
        bundle.expect(path, Check::Armature, name());
        // Each required movement is recorded as "loop" or "once", read back from the skeleton's
        // own flag, so the recorded expectation always matches what was written.
        for (const std::string& movement : required)
            bundle.expect(path, Check::Movement, movement, name(), m_skeleton.loops(movement) ? "loop" : "once");
    }

private:
    std::string m_folder;
    ResSkeleton m_skeleton;
    ResSheet m_sheet;
};

/** Keys spread evenly over `frames` frames (the last one on the last frame). */
std::vector<Key> spread(int frames, std::vector<Key> keys) {
    // Spreads n keys evenly over the frames with integer division, overwriting any frame already
    // set. Five keys over 24 frames fall on 23·i/4 = 0, 5, 11, 17, 23. Three keys over 16 fall on
    // 0, 7, 15. A single key lands on frame 0.
    const int n = static_cast<int>(keys.size());
    for (int i = 0; i < n; ++i) keys[i].frame = n > 1 ? (frames - 1) * i / (n - 1) : 0;
    return keys;
}

// Builds a key at frame 0 showing display 0. Callers either spread the keys or place them with
// framed().
Key at(float x, float y, float rotation = 0, float scaleX = 1, float scaleY = 1, int alpha = 255) {
    Key k;
    k.x = x;
    k.y = y;
    k.rotation = rotation;
    k.scaleX = scaleX;
    k.scaleY = scaleY;
    k.alpha = alpha;
    return k;
}

// Keys are relative to the bone's rest transform, so an all-default key holds the bone at rest.
Key still() { return at(0, 0); }
// Places a key on an explicit frame, for tracks that are not passed through spread(). spread()
// would overwrite the frame.
Key framed(int frame, Key k) {
    k.frame = frame;
    return k;
}
// A pure rotation about the rest position, in radians.
Key turned(float rotation) { return at(0, 0, rotation); }
// A pure scale, optionally with an alpha. Any alpha below 255 in a track makes the track write
// alpha.
Key scaled(float sx, float sy, int alpha = 255) { return at(0, 0, 0, sx, sy, alpha); }

// ---------------------------------------------------------------------------------------------
// The runners: legs, body, head and an arm; the big forms are the same figure half as large
// again, marked "BIG". Movements in the order the code indexes them (index 0 runs on the loading
// screen, index 1 is the fall after a slide in the air).

struct Runner {
    const char* armature;
    // This is passed to characterColour(), so a small runner and its big form share a colour.
    int type;  // character type 0..4
    const char* label;
    // When set, every size and offset of the figure is multiplied by 1.5.
    bool big;
};

// There are ten entries: five small runners, then five big ones repeating types 0 to 4 with the
// same labels.
const Runner kRunners[] = {
    {"qordz1", 0, "KES", false}, {"tobbeck", 1, "TOB", false},  {"lunt", 2, "LUNT", false},
    {"merrow", 3, "MER", false}, {"vorrimax", 4, "VAN", false}, {"bdqor", 0, "KES", true},
    {"tbkbd", 1, "TOB", true},   {"luntbd", 2, "LUNT", true},   {"bdmrw", 3, "MER", true},
    {"vmxbd", 4, "VAN", true},
};

// These names are both the movements the runner writes and the list of movements the bundle is
// told to expect, in this order.
const std::vector<std::string> kRunnerMovements = {"run", "jump1", "jump2", "roll", "down", "att", "fly", "carAtt"};

void writeRunner(ResBundle& bundle, const Runner& r) {
    Build b("map/player/", r.armature);
    // Every pixel size and bone offset below is multiplied by s.
    const float s = r.big ? 1.5f : 1.0f;
    const Rgba c = characterColour(r.type);
    // Rounds a scaled size to whole pixels, with halves rounding away from zero. For a big runner,
    // 44 → 66 and 15 × 1.5 = 22.5 → 23.
    const auto px = [s](float v) { return static_cast<int>(std::lround(v * s)); };

    // A pivot of (0.5, 0) puts the frame's bottom centre on the bone. The legs bone is the root at
    // the origin, so the figure stands on the origin.
    const std::string legs = b.part("legs", px(44), px(36), 0.5f, 0.0f, [&](ResCanvas& k) {
        const float w = k.width(), h = k.height();
        // The two leg halves are each w/2 − 3 wide. On a 44 wide canvas they span 2–21 and 23–42,
        // leaving a 2 pixel gap between them.
        k.roundRect(2, 2, w / 2 - 3, h - 4, 5 * s, shade(c, -0.3f), outlineOf(c), 2);
        k.roundRect(w / 2 + 1, 2, w / 2 - 3, h - 4, 5 * s, shade(c, -0.3f), outlineOf(c), 2);
    });
    const std::string body = b.part("body", px(58), px(46), 0.5f, 0.0f, [&](ResCanvas& k) {
        const float w = k.width(), h = k.height();
        k.roundRect(2, 2, w - 4, h - 4, 10 * s, c, outlineOf(c), 2.5f);
        // The big form stacks "BIG" at 0.33 of the height over the label at 0.72. The small form
        // has one label at size 15, unscaled because s is 1 there.
        if (r.big) {
            label(k, "BIG", w / 2, h * 0.33f, 13 * s, w - 8);
            label(k, r.label, w / 2, h * 0.72f, 10 * s, w - 8);
        } else {
            label(k, r.label, w / 2, h / 2, 15, w - 8);
        }
    });
    const std::string head = b.part("head", px(42), px(38), 0.5f, 0.0f, [&](ResCanvas& k) {
        const float w = k.width(), h = k.height();
        // The head is a light shade of the runner's colour, inset 2 on each side.
        k.ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2, shade(c, 0.45f), outlineOf(c), 2.5f);
        // Eyes look ahead, the way the runner goes.
        k.ellipse(w * 0.62f, h * 0.42f, 3.5f * s, 5 * s, rgb(0x202020));
        // Both eyes sit right of centre, at 0.62 and 0.82 of the width.
        k.ellipse(w * 0.82f, h * 0.42f, 3.5f * s, 5 * s, rgb(0x202020));
    });
    // The pivot at 0.9 of the height pins the arm near one end, so its rotation keys swing it
    // about that point rather than about its middle.
    const std::string arm = b.part("arm", px(15), px(32), 0.5f, 0.9f, [&](ResCanvas& k) {
        k.roundRect(2, 2, k.width() - 4, k.height() - 4, 6 * s, shade(c, -0.12f), outlineOf(c), 2);
    });

    ResSkeleton& sk = b.skeleton();
    // The legs bone is the root. Body hangs from legs, and head and arm hang from body, so moving
    // or turning the body carries the head and arm with it. The z values 0 to 3 set the drawing
    // order, with the arm on top.
    sk.bone("legs", "", 0, 0, 0, {legs});
    sk.bone("body", "legs", 0, 32 * s, 1, {body});
    sk.bone("head", "body", 3 * s, 42 * s, 2, {head});
    sk.bone("arm", "body", 12 * s, 36 * s, 3, {arm});

    // The bob height: 4 for small runners, 6 for big ones.
    const float up = 4 * s;
    // The loop passes 24 frames, 0.4 s at 60 per second, using the default blend-in of 4.
    sk.movement("run", 24, true);  // bob and swing
    // Five alternating leg tilts fall on frames 0, 5, 11, 17, 23. Together with the body's bob on
    // the same frames, this gives two steps per pass.
    sk.track("legs", spread(24, {turned(-0.06f), turned(0.06f), turned(-0.06f), turned(0.06f), turned(-0.06f)}));
    sk.track("body", spread(24, {still(), at(0, up), still(), at(0, up), still()}));
    sk.track("head", spread(24, {turned(0.05f), turned(-0.05f), turned(0.05f)}));
    // The arm has only three keys (frames 0, 11, 23), so it swings once per pass while the body
    // bobs twice.
    sk.track("arm", spread(24, {turned(-0.7f), turned(0.7f), turned(-0.7f)}));

    // This movement is played once, so it reports its end instead of every pass.
    sk.movement("jump1", 16, false);  // hop: crouch, stretch, arm up
    sk.track("legs", spread(16, {scaled(1.1f, 0.75f), scaled(0.95f, 1.12f), scaled(1, 1)}));
    // The body ends at half the bob height instead of rest.
    sk.track("body", spread(16, {still(), at(0, up), at(0, up / 2)}));
    sk.track("head", spread(16, {still(), turned(-0.15f), still()}));
    sk.track("arm", spread(16, {turned(-1.0f), turned(-2.7f), turned(-2.4f)}));

    sk.movement("jump2", 18, false);  // a forward flip
    sk.track("legs", spread(18, {scaled(1, 0.8f), scaled(1, 0.7f), scaled(1, 1)}));
    // The body's keys on frames 0, 8 and 17 run 0 → π → 2π, one full flip. It ends on the same
    // visual angle as rest, and the head and arm are carried round because they hang from the
    // body.
    sk.track("body", spread(18, {turned(0), turned(kTurn / 2), turned(kTurn)}));
    // Two still keys at frames 0 and 17 hold the head at rest for the whole movement.
    sk.track("head", spread(18, {still(), still()}));
    sk.track("arm", spread(18, {turned(-2.6f), turned(-1.2f), turned(-2.0f)}));

    sk.movement("roll", 14, false);  // a tumble on landing, then up again
    sk.track("legs", spread(14, {scaled(1.15f, 0.55f), scaled(1.1f, 0.7f), scaled(1, 1)}));
    // The body drops 6·s, rises to −4·s while half turned, and ends at rest after a full turn.
    sk.track("body", spread(14, {at(0, -6 * s, 0), at(0, -4 * s, kTurn / 2), at(0, 0, kTurn)}));
    sk.track("head", spread(14, {still(), still()}));
    sk.track("arm", spread(14, {turned(0.8f), turned(0.2f), turned(-0.4f)}));

    // Looping, with the default blend-in of 4.
    sk.movement("down", 12, true);  // crouched slide, about half the height
    sk.track("legs", spread(12, {scaled(1.2f, 0.55f), scaled(1.2f, 0.5f), scaled(1.2f, 0.55f)}));
    // The body is lowered 10·s and tilted about 0.5 rad throughout. Only the x offset and the tilt
    // vary slightly, so the crouch holds steady.
    sk.track("body", spread(12, {at(2 * s, -10 * s, 0.5f), at(0, -10 * s, 0.55f), at(2 * s, -10 * s, 0.5f)}));
    sk.track("head", spread(12, {turned(-0.4f), turned(-0.45f), turned(-0.4f)}));
    sk.track("arm", spread(12, {turned(0.9f), turned(1.0f), turned(0.9f)}));

    // Unlike the boss's "att", this one loops.
    sk.movement("att", 16, true);  // lunge and punch
    sk.track("legs", spread(16, {scaled(1, 1), scaled(1.12f, 0.92f), scaled(1, 1)}));
    sk.track("body", spread(16, {still(), at(12 * s, -2 * s, 0.3f), still()}));
    sk.track("head", spread(16, {still(), turned(0.1f), still()}));
    sk.track("arm", spread(16, {turned(-0.6f), turned(-1.7f), turned(-0.6f)}));

    sk.movement("fly", 12, true);  // stretched forward, bobbing
    sk.track("legs", spread(12, {turned(1.1f), turned(1.15f), turned(1.1f)}));
    sk.track("body", spread(12, {still(), at(0, 3 * s), still()}));
    sk.track("head", spread(12, {turned(-0.6f), turned(-0.6f)}));
    sk.track("arm", spread(12, {turned(-2.4f), turned(-2.7f), turned(-2.4f)}));

    // Two keys at frames 0 and 15 turn the body a full 2π per pass. Because 2π looks the same as
    // 0, the loop restarts without a visible jump.
    sk.movement("carAtt", 16, true);  // spinning attack
    sk.track("legs", spread(16, {scaled(1, 0.9f), scaled(1, 0.9f)}));
    sk.track("body", spread(16, {turned(0), turned(kTurn)}));
    sk.track("head", spread(16, {still(), still()}));
    sk.track("arm", spread(16, {turned(-1.6f), turned(-1.6f)}));

    // Writes the file and expects all eight movements, each recorded with its own loop flag.
    b.write(bundle, kRunnerMovements);
}

// ---------------------------------------------------------------------------------------------
// The run's intro: "start" once (a board with "READY?" springs up), then "end" looping (the board
// goes, "GO!" bursts); the end of the first "end" pass starts the run.

void writeIntro(ResBundle& bundle) {
    // One shared armature, written to a different folder than the runners.
    Build b("map/Arms/", "kaishidonghau");
    const std::string ready =
        b.part("ready", 300, 100, 0.5f, 0.5f, [](ResCanvas& k) { board(k, rgb(0xffca28), "READY?", 46); });
    const std::string go = b.part("go", 150, 150, 0.5f, 0.5f, [](ResCanvas& k) {
        // A radius of 71 centred at 75 leaves a 4 pixel margin on the 150 canvas, matching the
        // outline width of 4.
        k.ellipse(75, 75, 71, 71, rgb(0x43a047), outlineOf(rgb(0x43a047)), 4);
        label(k, "GO!", 75, 75, 52, 130);
    });
    ResSkeleton& sk = b.skeleton();
    // The board sits 20 above the origin and the burst 10 below it, with the burst drawn in front
    // (z 1).
    sk.bone("board", "", 0, 20, 0, {ready});
    sk.bone("go", "", 0, -10, 1, {go});

    // A blend-in of 0 makes the movement start on its first key, not from the pose shown before
    // it.
    sk.movement("start", 20, false, 0);
    // Explicit frames replace spread(). The board starts at scale 0.2 and fully transparent on
    // frame 0, overshoots to 1.15 on frame 8, and settles at 1 on frame 19, the last of the 20.
    // The alpha of 0 makes this track write alpha.
    sk.track("board", {at(0, 0, 0, 0.2f, 0.2f, 0), framed(8, scaled(1.15f, 1.15f)), framed(19, scaled(1, 1))});
    // Both keys (frames 0 and 19) have alpha 0, so the burst stays hidden for all of "start".
    sk.track("go", spread(20, {scaled(0.3f, 0.3f, 0), scaled(0.3f, 0.3f, 0)}));

    sk.movement("end", 12, true, 0);
    // Keys on frames 0, 5 and 11: the board rises 50, then 60, growing to 1.1 and fading to alpha
    // 0.
    sk.track("board", spread(12, {scaled(1, 1), at(0, 50, 0, 1.1f, 1.1f, 0), at(0, 60, 0, 1.1f, 1.1f, 0)}));
    // The burst appears from an invisible 0.4 scale, overshoots to 1.3 on frame 5, and settles at
    // 1 by frame 11.
    sk.track("go", spread(12, {scaled(0.4f, 0.4f, 0), scaled(1.3f, 1.3f), scaled(1, 1)}));

    b.write(bundle, {"start", "end"});
}

// ---------------------------------------------------------------------------------------------
// The runner's effects, all centred on their origin unless said otherwise.

void writeEffects(ResBundle& bundle) {
    {
        // The double jump's puff at the feet: once, fading out.
        Build b("map/Effects/", "qitiaotexiao");
        const std::string ring = b.part("ring", 70, 28, 0.5f, 0.5f, [](ResCanvas& k) {
            k.ellipse(35, 14, 32, 11, rgba(0xe3f2fdc0), rgb(0x90caf9), 3);
        });
        const std::string puff = b.part("puff", 36, 26, 0.5f, 0.5f, [](ResCanvas& k) {
            k.ellipse(18, 13, 16, 11, rgb(0xffffff), rgb(0xb0bec5), 2);
        });
        ResSkeleton& sk = b.skeleton();
        sk.bone("ring", "", 0, 0, 0, {ring});
        sk.bone("puff", "", 0, 6, 1, {puff});
        // Played once with no blend-in. Both tracks fade to alpha 0 on the last key, frame 13.
        sk.movement("puff", 14, false, 0);
        // The ring widens more than it grows tall: 1.7 × 1.4 at the end, passing alpha 180 on
        // frame 6.
        sk.track("ring", spread(14, {scaled(0.3f, 0.3f), scaled(1.2f, 1.1f, 180), scaled(1.7f, 1.4f, 0)}));
        sk.track("puff",
                 spread(14, {at(0, 0, 0, 0.5f, 0.5f), at(0, -6, 0, 1.2f, 1, 160), at(0, -10, 0, 1.5f, 1.2f, 0)}));
        b.write(bundle, {"puff"});
    }
    {
        // The transform flash: once; the code removes it when it stops.
        Build b("map/Effects/", "bianshentexiao");
        const std::string star = b.part("star", 100, 100, 0.5f, 0.5f, [](ResCanvas& k) {
            std::vector<std::pair<float, float>> points;
            for (int i = 0; i < 16; ++i) {
                // Sixteen points around the circle alternate radius 47 (even i) and 20 (odd i),
                // giving eight spikes. Each point is (50 + r·sin a, 50 − r·cos a), so i = 0 lands
                // at (50, 3).
                const float a = kTurn * i / 16, r = (i % 2) ? 20.0f : 47.0f;
                points.push_back({50 + r * std::sin(a), 50 - r * std::cos(a)});
            }
            k.polygon(points, rgb(0xfff176), rgb(0xf9a825), 3);
        });
        const std::string ring = b.part("ring", 90, 90, 0.5f, 0.5f, [](ResCanvas& k) {
            k.ellipse(45, 45, 41, 41, rgba(0xffffff40), rgb(0xffffff), 5);
        });
        ResSkeleton& sk = b.skeleton();
        // The star (z 1) is drawn over the ring (z 0). Both are centred 40 above the origin.
        sk.bone("star", "", 0, 40, 1, {star});
        sk.bone("ring", "", 0, 40, 0, {ring});
        sk.movement("flash", 18, false, 0);
        sk.track("star",
                 spread(18, {at(0, 0, 0, 0.2f, 0.2f), at(0, 0, 0.8f, 1.3f, 1.3f), at(0, 0, 1.6f, 1.8f, 1.8f, 0)}));
        sk.track("ring", spread(18, {scaled(0.5f, 0.5f), scaled(1.5f, 1.5f, 200), scaled(2.3f, 2.3f, 0)}));
        b.write(bundle, {"flash"});
    }
    {
        // The sprint's speed streaks, scaled by the code to the runner's height.
        Build b("map/Arms/", "fly");
        // A pivot at 0.7 of the width puts the bone nearer the end where the bubble is drawn (x
        // 60–106).
        const std::string streaks = b.part("streaks", 110, 64, 0.7f, 0.5f, [](ResCanvas& k) {
            for (int i = 0; i < 4; ++i) {
                // The four streaks run at y 8, 24, 40 and 56. Their starts alternate between x 4
                // and x 22, and all of them end at x 96.
                const float y = 8 + i * 16.0f, x0 = 4 + (i % 2) * 18.0f;
                k.line(x0, y, 96, y, 5, rgba(0xe1f5feff));
            }
            k.roundRect(60, 4, 46, 56, 20, rgba(0x4fc3f780), rgb(0x0288d1), 2);
        });
        const std::string glow =
            b.part("glow", 80, 80, 0.5f, 0.5f, [](ResCanvas& k) { k.radialGlow(40, 40, 40, rgba(0x81d4faff)); });
        ResSkeleton& sk = b.skeleton();
        sk.bone("glow", "", 0, 0, 0, {glow});
        // The streaks bone sits 20 left of the glow.
        sk.bone("streaks", "", -20, 0, 1, {streaks});
        sk.movement("chongci", 12, true);
        // The glow's alpha pulses 200 → 140 → 200 on frames 0, 5 and 11, so the looping pass
        // starts and ends alike.
        sk.track("glow", spread(12, {scaled(1, 1, 200), scaled(1.15f, 1.15f, 140), scaled(1, 1, 200)}));
        sk.track("streaks", spread(12, {still(), at(-12, 0, 0, 1.1f, 1), still()}));
        b.write(bundle, {"chongci"});
    }
    {
        // The magnet: a horseshoe marked "M" with a pulsing field.
        Build b("map/Arms/", "citie");
        const std::string magnet = b.part("magnet", 54, 54, 0.5f, 0.5f, [](ResCanvas& k) {
            const Rgba red = rgb(0xe53935);
            // The two side bars (x 4 and x 36, 14 wide, 38 tall) and the 46 wide cross bar are
            // drawn in the same colour and overlap into one horseshoe.
            k.roundRect(4, 4, 14, 38, 4, red, outlineOf(red), 2.5f);
            k.roundRect(36, 4, 14, 38, 4, red, outlineOf(red), 2.5f);
            k.roundRect(4, 4, 46, 18, 8, red, outlineOf(red), 2.5f);
            // The two pole tips span y 36–50 over the ends of the side bars, drawn after the bars
            // so they sit on top.
            k.roundRect(4, 36, 14, 14, 3, rgb(0xcfd8dc), rgb(0x455a64), 2);
            k.roundRect(36, 36, 14, 14, 3, rgb(0xcfd8dc), rgb(0x455a64), 2);
            // The letter is centred on the cross bar (y 4–22) at y 13.
            label(k, "M", 27, 13, 13, 30);
        });
        const std::string field = b.part("field", 96, 96, 0.5f, 0.5f, [](ResCanvas& k) {
            k.ellipse(48, 48, 44, 44, rgba(0xef9a9a30), rgba(0xe57373c0), 3);
        });
        ResSkeleton& sk = b.skeleton();
        sk.bone("field", "", 0, 0, 0, {field});
        sk.bone("magnet", "", 0, 0, 1, {magnet});
        sk.movement("pull", 16, true);
        // The field grows from 0.8 to 1.2 while fading from alpha 220 to 60, then returns.
        sk.track("field", spread(16, {scaled(0.8f, 0.8f, 220), scaled(1.2f, 1.2f, 60), scaled(0.8f, 0.8f, 220)}));
        sk.track("magnet", spread(16, {turned(-0.25f), turned(0.25f), turned(-0.25f)}));
        b.write(bundle, {"pull"});
    }
    {
        // The shield: a translucent bubble, its centre a little above the origin so that the
        // code's placement centres it on the runner.
        Build b("map/Arms/", "hudun");
        const std::string bubble = b.part("bubble", 80, 80, 0.5f, 0.5f, [](ResCanvas& k) {
            k.ellipse(40, 40, 37, 37, rgba(0x4dd0e128), rgb(0x00acc1), 3);
        });
        const std::string shine =
            b.part("shine", 24, 14, 0.5f, 0.5f, [](ResCanvas& k) { k.ellipse(12, 7, 11, 6, rgba(0xffffffc0)); });
        ResSkeleton& sk = b.skeleton();
        // The bubble is raised 6 above the origin.
        sk.bone("bubble", "", 0, 6, 0, {bubble});
        // Because the shine hangs from the bubble, it follows the bubble's pulse in scale.
        sk.bone("shine", "bubble", -14, 20, 1, {shine});
        sk.movement("guard", 20, true);
        sk.track("bubble", spread(20, {scaled(1, 1), scaled(1.06f, 1.06f), scaled(1, 1)}));
        sk.track("shine", spread(20, {turned(-0.4f), turned(-0.5f), turned(-0.4f)}));
        b.write(bundle, {"guard"});
    }
}

// ---------------------------------------------------------------------------------------------
// Pets: pastel creatures with a label and an ear, bobbing as they run. The first pet is shown
// mirrored by the code, so its label is drawn mirrored to read right.

struct Pet {
    const char* armature;
    // This is passed to petColour().
    int pet;  // 1..4
    const char* label;
    bool mirrored;
};

// Only the first pet has mirrored set.
const Pet kPets[] = {
    {"cwyang", 1, "PET1", true},
    {"cwemo", 2, "PET2", false},
    {"cwshi", 3, "PET3", false},
    {"cwhuli", 4, "PET4", false},
};

// Builds a left-right mirror image. Each pixel at x moves to width − 1 − x, so on a 52 wide canvas
// x 0 goes to 51. Pixels with zero alpha are skipped.
ResCanvas mirror(const ResCanvas& in) {
    ResCanvas out(in.width(), in.height());
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) {
            const Rgba p = in.at(x, y);
            if (p.a) out.fillRect(static_cast<float>(in.width() - 1 - x), static_cast<float>(y), 1, 1, p);
        }
    return out;
}

void writePet(ResBundle& bundle, const Pet& p) {
    Build b("map/pets/", p.armature);
    const Rgba c = petColour(p.pet);
    const std::string body = b.part("body", 52, 40, 0.5f, 0.0f, [&](ResCanvas& k) {
        // The body is drawn onto its own canvas first, so the whole picture, label included, can
        // be mirrored before it is copied onto the frame.
        ResCanvas drawn(52, 40);
        drawn.ellipse(26, 20, 24, 18, c, outlineColour(), 2.5f);
        drawn.ellipse(38, 16, 3, 4, rgb(0x303030));
        // The label is drawn at x 22 in a dark shade of the fill and limited to 34 wide. In the
        // mirrored pet the eye moves from x 38 to about 13 and the label centre from 22 to about
        // 29.
        drawn.text(p.label, 22, 25, 11, shade(c, -0.7f), FontFace::SansBold, 34);
        k.blit(p.mirrored ? mirror(drawn) : drawn, 0, 0);
    });
    const std::string ear = b.part("ear", 16, 20, 0.5f, 0.1f, [&](ResCanvas& k) {
        // The ear pivot sits at 0.1 of the height, near the triangle's wide end, so the rotation
        // keys rock it about that end.
        k.polygon({{2, 19}, {8, 2}, {14, 19}}, shade(c, -0.1f), outlineColour(), 2);
    });
    ResSkeleton& sk = b.skeleton();
    sk.bone("body", "", 0, 0, 0, {body});
    // The ear hangs from the body 8 right of centre and 34 up, near the top of the 40 tall body.
    sk.bone("ear", "body", 8, 34, 1, {ear});
    sk.movement("run", 16, true);
    // A 7 pixel hop with a slight squash (1.04 × 0.96) at mid-loop, frame 7.
    sk.track("body", spread(16, {still(), at(0, 7, 0, 1.04f, 0.96f), still()}));
    sk.track("ear", spread(16, {turned(-0.3f), turned(0.3f), turned(-0.3f)}));
    b.write(bundle, {"run"});
}

// ---------------------------------------------------------------------------------------------
// Enemies: creatures as labelled ellipses, each its own colour and silhouette, standing on their
// origin; the boss a large labelled block.

enum class Silhouette { Snowman, Snail, Fox, Croc, Blob, Elephant, Bat };

struct Creature {
    const char* armature;
    // A 24-bit colour passed to rgb().
    uint32_t colour;
    const char* label;
    Silhouette shape;
    // This flag also picks the canvas (82 × 64 rather than 52 × 76) and the label size (15 rather
    // than 13).
    bool fighter;  // types 9-11: several idles and a "die"
};

// Seven creatures. Only the last three are fighters.
const Creature kCreatures[] = {
    {"xueren", 0xb3e5fc, "SNOW", Silhouette::Snowman, false},
    {"woniu", 0x8d6e63, "SNAIL", Silhouette::Snail, false},
    {"huli", 0xbf360c, "FOX", Silhouette::Fox, false},
    {"eyu", 0x827717, "CROC", Silhouette::Croc, false},
    {"bianbian", 0xad1457, "BLOB", Silhouette::Blob, true},
    {"daxiang", 0x78909c, "ELEPH", Silhouette::Elephant, true},
    {"ldg", 0x283593, "LDG", Silhouette::Bat, true},
};

void drawCreature(ResCanvas& k, const Creature& e) {
    const Rgba c = rgb(e.colour), o = outlineOf(c);
    const float w = k.width(), h = k.height();
    switch (e.shape) {
        case Silhouette::Snowman:
            // A large lower ellipse, a smaller light upper one, and a triangle point off its side.
            k.ellipse(w / 2, h * 0.68f, w / 2 - 2, h * 0.3f, c, o, 2.5f);
            k.ellipse(w / 2, h * 0.25f, w * 0.33f, h * 0.22f, shade(c, 0.4f), o, 2.5f);
            k.polygon({{w * 0.6f, h * 0.25f}, {w * 0.95f, h * 0.3f}, {w * 0.6f, h * 0.32f}}, rgb(0xff7043), o, 1.5f);
            break;
        case Silhouette::Snail:
            k.roundRect(2, h * 0.7f, w - 4, h * 0.28f, 8, shade(c, 0.35f), o, 2.5f);
            k.ellipse(w * 0.45f, h * 0.45f, w * 0.38f, h * 0.36f, c, o, 2.5f);
            k.ellipse(w * 0.45f, h * 0.45f, w * 0.18f, h * 0.17f, shade(c, -0.2f), o, 2);
            break;
        case Silhouette::Fox:
            k.polygon({{w * 0.2f, h * 0.28f}, {w * 0.3f, 2}, {w * 0.45f, h * 0.25f}}, c, o, 2);
            k.polygon({{w * 0.55f, h * 0.25f}, {w * 0.7f, 2}, {w * 0.8f, h * 0.28f}}, c, o, 2);
            k.ellipse(w / 2, h * 0.6f, w / 2 - 2, h * 0.38f, c, o, 2.5f);
            break;
        case Silhouette::Croc:
            k.ellipse(w / 2, h * 0.62f, w / 2 - 2, h * 0.34f, c, o, 2.5f);
            // A five-point zigzag over the body's top, drawn in a lighter shade.
            k.polygon({{w * 0.1f, h * 0.35f},
                       {w * 0.3f, h * 0.12f},
                       {w * 0.5f, h * 0.35f},
                       {w * 0.7f, h * 0.12f},
                       {w * 0.9f, h * 0.35f}},
                      shade(c, 0.3f), o, 2);
            break;
        case Silhouette::Blob:
            k.ellipse(w / 2, h * 0.55f, w / 2 - 2, h * 0.43f, c, o, 3);
            k.ellipse(w * 0.62f, h * 0.3f, 5, 6, rgb(0xffffff), o, 1.5f);
            break;
        case Silhouette::Elephant:
            k.ellipse(w * 0.45f, h * 0.55f, w * 0.42f, h * 0.42f, c, o, 3);
            k.roundRect(w * 0.78f, h * 0.4f, w * 0.18f, h * 0.55f, 6, shade(c, -0.1f), o, 2.5f);
            k.ellipse(w * 0.3f, h * 0.4f, w * 0.16f, h * 0.22f, shade(c, 0.25f), o, 2);
            break;
        case Silhouette::Bat:
            // A seven-point outline with two wing tips reaching the sides, and a lighter ellipse
            // for the body drawn over it.
            k.polygon({{2, h * 0.3f},
                       {w * 0.3f, h * 0.5f},
                       {w * 0.5f, h * 0.2f},
                       {w * 0.7f, h * 0.5f},
                       {w - 2, h * 0.3f},
                       {w * 0.8f, h * 0.85f},
                       {w * 0.2f, h * 0.85f}},
                      c, o, 2.5f);
            k.ellipse(w / 2, h * 0.62f, w * 0.25f, h * 0.3f, shade(c, 0.2f), o, 2);
            break;
    }
    // Every silhouette is drawn first and the label last, at 0.68 of the height, so the label lies
    // on top.
    label(k, e.label, w / 2, h * 0.68f, e.fighter ? 15 : 13, w - 8);
}

void writeCreature(ResBundle& bundle, const Creature& e) {
    Build b("map/enemy/", e.armature);
    // Fighters are wide (82 × 64), the others tall (52 × 76).
    const int w = e.fighter ? 82 : 52, h = e.fighter ? 64 : 76;
    const std::string body = b.part("body", w, h, 0.5f, 0.0f, [&](ResCanvas& k) { drawCreature(k, e); });
    const std::string eye = b.part("eye", 14, 14, 0.5f, 0.5f, [](ResCanvas& k) {
        k.ellipse(7, 7, 6, 6, rgb(0xffffff), rgb(0x202020), 1.5f);
        k.ellipse(5, 7, 2.5f, 3, rgb(0x202020));
    });
    ResSkeleton& sk = b.skeleton();
    // The eye hangs from the body at −0.22 w and 0.62 h. For a 52 × 76 body that is about (−11.4,
    // 47.1); for an 82 × 64 fighter, about (−18.0, 39.7).
    sk.bone("body", "", 0, 0, 0, {body});
    // Enemies face the runner, who comes from the left.
    sk.bone("eye", "body", -w * 0.22f, h * 0.62f, 1, {eye});
    // Non-fighters write only "idle" and return before the fighter movements are added.
    if (!e.fighter) {
        sk.movement("idle", 20, true);
        sk.track("body", spread(20, {still(), at(0, 4, 0, 0.97f, 1.04f), still()}));
        // The eye squeezes to 0.2 of its height on frame 9 of 20, a blink once per pass.
        sk.track("eye", spread(20, {still(), scaled(1, 0.2f), still()}));
        b.write(bundle, {"idle"});
        return;
    }
    // Every fighter movement loops, "die" included, so "die" is recorded as "loop".
    sk.movement("daiji", 16, true);  // bob
    sk.track("body", spread(16, {still(), at(0, 5), still()}));
    sk.track("eye", spread(16, {still(), still()}));
    sk.movement("daiji1", 20, true);  // sway
    sk.track("body", spread(20, {turned(-0.12f), turned(0.12f), turned(-0.12f)}));
    sk.track("eye", spread(20, {still(), at(-2, 0), still()}));
    sk.movement("daiji2", 12, true);  // squash
    sk.track("body", spread(12, {scaled(1, 1), scaled(1.12f, 0.85f), scaled(1, 1)}));
    sk.track("eye", spread(12, {still(), scaled(1, 0.3f), still()}));
    sk.movement("die", 12, true);  // spin away and fade
    // On frames 0, 5 and 11 the body rises 20, turns a full 2π, shrinks to 0.6 and fades out.
    sk.track("body", spread(12, {turned(0), at(0, 10, kTurn / 2, 0.8f, 0.8f, 160), at(0, 20, kTurn, 0.6f, 0.6f, 0)}));
    // The eye's last key (frame 11) has alpha 0, so it fades together with the body.
    sk.track("eye", spread(12, {still(), scaled(1, 1, 0)}));
    b.write(bundle, {"daiji", "daiji1", "daiji2", "die"});
}

void writeBoss(ResBundle& bundle) {
    Build b("map/enemy/", "bosstuzi");
    const Rgba c = rgb(0x6d4c41);
    const std::string body = b.part("body", 170, 200, 0.5f, 0.0f, [&](ResCanvas& k) {
        // An inset of 4 on the 170 × 200 canvas leaves a 162 × 192 block.
        k.roundRect(4, 4, 162, 192, 26, c, outlineOf(c), 5);
        k.ellipse(55, 70, 12, 14, rgb(0xffffff), outlineOf(c), 2);
        k.ellipse(52, 72, 5, 6, rgb(0xb71c1c));
        label(k, "BOSS", 85, 130, 40, 150);
    });
    // The pivot at 0.05 of the height holds the ear near its end, so the ear turns about that
    // point.
    const std::string ear = b.part("ear", 34, 80, 0.5f, 0.05f, [&](ResCanvas& k) {
        k.ellipse(17, 40, 14, 37, shade(c, 0.2f), outlineOf(c), 3);
        k.ellipse(17, 44, 6, 26, rgb(0xf8bbd0));
    });
    ResSkeleton& sk = b.skeleton();
    sk.bone("body", "", 0, 0, 0, {body});
    // Both ears share the one display frame. At z −1 they are drawn behind the body (z 0), placed
    // 40 to either side and 190 up on the 200 tall body.
    sk.bone("earLeft", "body", -40, 190, -1, {ear});
    sk.bone("earRight", "body", 40, 190, -1, {ear});
    sk.movement("daiji", 24, true);
    sk.track("body", spread(24, {still(), at(0, 8, 0, 1.02f, 0.98f), still()}));
    // The two ears take opposite rotations, so they sway mirrored.
    sk.track("earLeft", spread(24, {turned(-0.2f), turned(-0.05f), turned(-0.2f)}));
    sk.track("earRight", spread(24, {turned(0.2f), turned(0.05f), turned(0.2f)}));
    // Played once, unlike the runners' looping "att".
    sk.movement("att", 16, false);
    sk.track("body", spread(16, {still(), at(-30, 0, -0.15f, 1.1f, 1.1f), still()}));
    sk.track("earLeft", spread(16, {turned(-0.2f), turned(-0.7f), turned(-0.2f)}));
    sk.track("earRight", spread(16, {turned(0.2f), turned(-0.3f), turned(0.2f)}));
    sk.movement("hurt", 10, false);
    // Four keys over 10 frames fall on 0, 3, 6 and 9. The body shakes 8 one way at alpha 140, then
    // 8 the other way, then comes back to rest.
    sk.track("body", spread(10, {still(), at(8, 0, 0, 1, 1, 140), at(-8, 0), at(0, 0)}));
    // Two keys, on frames 0 and 9.
    sk.track("earLeft", spread(10, {turned(-0.5f), turned(-0.2f)}));
    sk.track("earRight", spread(10, {turned(0.5f), turned(0.2f)}));
    b.write(bundle, {"daiji", "att", "hurt"});
}

// ---------------------------------------------------------------------------------------------
// Menu effects and the skeleton loaded at start under the other name.

void writeMenuEffects(ResBundle& bundle) {
    {
        // This menu effect is written under "armature/", not under "map/".
        Build b("armature/", "leveup");
        const std::string banner =
            b.part("banner", 230, 72, 0.5f, 0.5f, [](ResCanvas& k) { board(k, rgb(0xffb300), "LEVEL UP!", 34); });
        const std::string rays = b.part("rays", 200, 200, 0.5f, 0.5f, [](ResCanvas& k) {
            for (int i = 0; i < 12; ++i) {
                // Twelve rays, one every 2π / 12 rad.
                const float a = kTurn * i / 12;
                // Each ray is a triangle from the centre out to radius 98, spanning 0.12 rad on
                // either side of its angle.
                k.polygon({{100, 100},
                           {100 + 98 * std::sin(a - 0.12f), 100 - 98 * std::cos(a - 0.12f)},
                           {100 + 98 * std::sin(a + 0.12f), 100 - 98 * std::cos(a + 0.12f)}},
                          rgba(0xfff59dc0));
            }
        });
        ResSkeleton& sk = b.skeleton();
        sk.bone("rays", "", 0, 0, 0, {rays});
        sk.bone("banner", "", 0, 0, 1, {banner});
        // Played once, with no blend-in.
        sk.movement("levelup", 24, false, 0);
        sk.track("rays",
                 spread(24, {scaled(0.5f, 0.5f, 200), at(0, 0, 0.5f, 1.3f, 1.3f, 160), at(0, 0, 1.0f, 1.6f, 1.6f, 0)}));
        // Four keys over 24 frames fall on 0, 7, 15 and 23. The banner pops to 1.2, settles at 1,
        // then rises 30 and fades out.
        sk.track("banner", spread(24, {scaled(0.3f, 0.3f), scaled(1.2f, 1.2f), scaled(1, 1), at(0, 30, 0, 1, 1, 0)}));
        b.write(bundle, {"levelup"});
    }
    {
        // One burst for two buttons: gold "BUY" over the props, green "START" over the start.
        Build b("armature/", "goumaidaojutexiao");
        // Returns a drawing callback that captures the colour and the text by value. The fill
        // shifts the 24-bit colour up a byte and appends alpha 0x60, so 0xffc107 becomes
        // 0xffc10760. The outline uses the same colour fully opaque.
        const auto ring = [](uint32_t colour, const char* text) {
            return [colour, text](ResCanvas& k) {
                k.ellipse(60, 60, 55, 55, rgba((colour << 8) | 0x60), rgb(colour), 5);
                label(k, text, 60, 60, 24, 100);
            };
        };
        const std::string buy = b.part("buy", 120, 120, 0.5f, 0.5f, ring(0xffc107, "BUY"));
        const std::string start = b.part("start", 120, 120, 0.5f, 0.5f, ring(0x66bb6a, "START"));
        const std::string sparkle = b.part("sparkle", 40, 40, 0.5f, 0.5f, [](ResCanvas& k) {
            k.polygon({{20, 1}, {25, 15}, {39, 20}, {25, 25}, {20, 39}, {15, 25}, {1, 20}, {15, 15}}, rgb(0xffffff),
                      rgb(0xffd54f), 2);
        });
        ResSkeleton& sk = b.skeleton();
        // The ring bone has two displays: index 0 shows the "buy" frame and index 1 shows the
        // "start" frame.
        sk.bone("ring", "", 0, 0, 0, {buy, start});
        sk.bone("sparkle", "", 30, 30, 1, {sparkle});
        // Writes two movements with the same keys. The first uses display 0 and is named for
        // buying; the second uses display 1.
        for (int display = 0; display < 2; ++display) {
            sk.movement(display == 0 ? "goumaidaoju" : "kaishiyouxi", 20, false, 0);
            std::vector<Key> ringKeys = spread(20, {scaled(0.4f, 0.4f), scaled(1.1f, 1.1f), scaled(1.4f, 1.4f, 0)});
            // Setting the display on every ring key makes each movement show only its own frame
            // for its whole length.
            for (Key& k : ringKeys) k.display = display;
            sk.track("ring", ringKeys);
            // The sparkle track is the same in both movements: it drifts 20 across, turns 3 rad
            // and fades on its last key.
            sk.track("sparkle",
                     spread(20, {at(0, 0, 0, 0.5f, 0.5f), at(10, 10, 1.5f, 1.2f, 1.2f), at(20, 20, 3, 0.6f, 0.6f, 0)}));
        }
        b.write(bundle, {"goumaidaoju", "kaishiyouxi"});
    }
    {
        // Registered at start and never created: small, with a sheet of its own.
        Build b("map/player/", "vrxbd");
        // A small two-part armature, built the same way as the others, with its own "vrxbd0"
        // sheet.
        const std::string body = b.part("body", 40, 40, 0.5f, 0.0f, [](ResCanvas& k) {
            k.roundRect(2, 2, 36, 36, 8, rgb(0xffb74d), outlineOf(rgb(0xffb74d)), 2);
            label(k, "VRX", 20, 20, 11, 34);
        });
        const std::string head = b.part("head", 24, 20, 0.5f, 0.0f, [](ResCanvas& k) {
            k.ellipse(12, 10, 10, 8, shade(rgb(0xffb74d), 0.4f), outlineOf(rgb(0xffb74d)), 2);
        });
        ResSkeleton& sk = b.skeleton();
        sk.bone("body", "", 0, 0, 0, {body});
        // The head sits 38 up, on top of the 40 tall body.
        sk.bone("head", "body", 0, 38, 1, {head});
        sk.movement("run", 12, true);
        sk.track("body", spread(12, {still(), at(0, 3), still()}));
        sk.track("head", spread(12, {turned(0.1f), turned(-0.1f), turned(0.1f)}));
        b.write(bundle, {"run"});
    }
}

}  // namespace

// Each writer builds and writes its own armatures: ten runners, the intro, five effects, four
// pets, seven creatures, the boss and three menu skeletons, 31 files in all, each with its own
// sheet.
void writeSkeletons(ResBundle& bundle) {
    for (const Runner& r : kRunners) writeRunner(bundle, r);
    writeIntro(bundle);
    writeEffects(bundle);
    for (const Pet& p : kPets) writePet(bundle, p);
    for (const Creature& e : kCreatures) writeCreature(bundle, e);
    writeBoss(bundle);
    writeMenuEffects(bundle);
}

}  // namespace resgen
