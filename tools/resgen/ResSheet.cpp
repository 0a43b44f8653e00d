/*
 * Packs named pictures into one texture and writes it with a format-2 sprite-frame property list
 * that gives each frame's rectangle. Frames are added to two parallel vectors, names and pictures,
 * kept at the same index. The shelf packer lays the pictures out in insertion order, and the
 * layout depends only on the pictures. Because of that, write and writePlistOnly each recompute it
 * and still agree on every frame position. write blits the texture, stores it as PNG or as PVR in
 * the compressed container, and then writes a plist covering every frame.
 */
#include "ResSheet.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "ResBundle.h"
#include "ResFileBytes.h"

namespace resgen {

namespace {

const int kPadding = 2;  // transparent pixels between frames, so filtering never bleeds

// Top-left corner of a frame inside the texture, plus the frame's own size without padding.
struct Placement {
    int x, y, w, h;
};

// Texture size and one placement per picture; frames[i] belongs to pictures[i].
struct Packing {
    int width = 0, height = 0;
    std::vector<Placement> frames;
};

// Smallest power of two not below v, so 38 gives 64, and 0 or 1 gives 1.
int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Shelves in insertion order: frames go left to right, a new shelf starts when the next one
// does not fit. The width is the power of two near the square root of the frames' area.
Packing pack(const std::vector<ResCanvas>& pictures) {
    Packing out;
    // Area counts one padding per axis for each frame, while widest counts padding on both sides,
    // so any single frame fits on an empty shelf.
    long area = 0;
    int widest = 1;
    for (const ResCanvas& p : pictures) {
        area += static_cast<long>(p.width() + kPadding) * (p.height() + kPadding);
        widest = std::max(widest, p.width() + 2 * kPadding);
    }
    // Two 30x20 frames give area 2*32*22 = 1408, and sqrt rounds up to 38, which becomes 64;
    // widest is 34, so the width is 64.
    out.width = std::max(nextPowerOfTwo(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area))))), widest);
    out.width = std::max(out.width, 16);
    // x and y start at kPadding, and shelf tracks the tallest frame on the current row.
    int x = kPadding, y = kPadding, shelf = 0;
    for (const ResCanvas& p : pictures) {
        // In the example the second frame needs 34+30+2 = 66 > 64, so it moves down to y = 2+20+2
        // = 24. The width is at least widest, so a frame always fits at the start of a new shelf.
        if (x + p.width() + kPadding > out.width) {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        out.frames.push_back(Placement{x, y, p.width(), p.height()});
        x += p.width() + kPadding;
        shelf = std::max(shelf, p.height());
    }
    // Only the width is rounded to a power of two; the example gives height 24+20+2 = 46. With no
    // pictures both sides come out as 16.
    out.height = std::max(16, y + shelf + kPadding);
    return out;
}

// Replaces the four characters &, <, > and " with entities; everything else is copied unchanged.
std::string escapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Keeps the trailing slash, so "ui/a.plist" gives "ui/"; a path without a slash gives an empty
// string.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// `target` as named from the folder of `from` (both relative to the bundle).
std::string relativeTo(const std::string& target, const std::string& from) {
    // Example: target "ui/sheets/a.png" from "ui/a.plist" strips the shared "ui/" and returns
    // "sheets/a.png". A texture at "ui/a.png" seen from "ui/x/a.plist" leaves base "x/" and
    // throws.
    std::string base = folderOf(from);
    std::string rest = target;
    // Drop the folders both paths share.
    for (;;) {
        const size_t a = base.find('/'), b = rest.find('/');
        if (a == std::string::npos || b == std::string::npos || base.compare(0, a, rest, 0, b) != 0 || a != b) break;
        base.erase(0, a + 1);
        rest.erase(0, b + 1);
    }
    // The engine's file lookup refuses "..": a sheet's texture lies in its folder or below.
    if (!base.empty()) throw std::runtime_error(from + " cannot name " + target + ", outside its folder");
    return rest;
}

// Writes one frame entry per index in chosen, in that order. Each frame is unrotated, untrimmed
// and has zero offset, so its source size equals its packed size.
std::string plistOf(const std::vector<std::string>& names, const std::vector<Placement>& places,
                    const std::vector<size_t>& chosen, int width, int height, const std::string& textureName) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    for (size_t i : chosen) {
        const Placement& p = places[i];
        const std::string size = "{" + std::to_string(p.w) + "," + std::to_string(p.h) + "}";
        s += "        <key>" + escapeXml(names[i]) + "</key>\n        <dict>\n";
        s += "            <key>frame</key>\n            <string>{{" + std::to_string(p.x) + "," + std::to_string(p.y) +
             "}," + size + "}</string>\n";
        s += "            <key>offset</key>\n            <string>{0,0}</string>\n";
        s += "            <key>rotated</key>\n            <false/>\n";
        s += "            <key>sourceColorRect</key>\n            <string>{{0,0}," + size + "}</string>\n";
        s += "            <key>sourceSize</key>\n            <string>" + size + "</string>\n";
        s += "        </dict>\n";
    }
    s += "    </dict>\n    <key>metadata</key>\n    <dict>\n";
    s += "        <key>format</key>\n        <integer>2</integer>\n";
    s += "        <key>realTextureFileName</key>\n        <string>" + escapeXml(textureName) + "</string>\n";
    s += "        <key>size</key>\n        <string>{" + std::to_string(width) + "," + std::to_string(height) +
         "}</string>\n";
    s += "        <key>textureFileName</key>\n        <string>" + escapeXml(textureName) + "</string>\n";
    s += "    </dict>\n</dict>\n</plist>\n";
    return s;
}

// The size check comes first, so the subtraction cannot wrap.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// Rejecting a duplicate before either push keeps the two vectors the same length.
void ResSheet::add(const std::string& frameName, const ResCanvas& picture) {
    if (has(frameName)) throw std::runtime_error("frame added twice: " + frameName);
    m_names.push_back(frameName);
    m_pictures.push_back(picture);
}

// Linear search over names, so each add costs time in proportion to the frame count.
bool ResSheet::has(const std::string& frameName) const {
    return std::find(m_names.begin(), m_names.end(), frameName) != m_names.end();
}

void ResSheet::write(ResBundle& bundle, const std::string& plistPath, const std::string& texturePath) const {
    // Every picture is blitted at its placement into a blank canvas of the packed size.
    const Packing packing = pack(m_pictures);
    ResCanvas texture(packing.width, packing.height);
    for (size_t i = 0; i < m_pictures.size(); ++i) {
        texture.blit(m_pictures[i], packing.frames[i].x, packing.frames[i].y);
    }
    // Only the ".pvr.ccz" suffix selects PVR RGBA8888 in the compressed container; any other path
    // is written as PNG.
    if (endsWith(texturePath, ".pvr.ccz")) {
        const std::string rgba(texture.pixels().begin(), texture.pixels().end());
        bundle.write(texturePath, cczOf(pvrRgba8888(texture.width(), texture.height(), rgba)), FileKind::Texture);
    } else {
        bundle.write(texturePath, texture.png(), FileKind::Texture);
    }
    // The texture goes into the bundle before the plist that names it, and the plist lists all
    // frames in insertion order.
    writePlistOnly(bundle, plistPath, texturePath, m_names);
}

void ResSheet::writePlistOnly(ResBundle& bundle, const std::string& plistPath, const std::string& texturePath,
                              const std::vector<std::string>& frames) const {
    // Repacking gives the same placements that write used, so this plist matches a texture that is
    // already written.
    const Packing packing = pack(m_pictures);
    std::vector<size_t> chosen;
    // Every name is resolved before anything is written, so an unknown frame throws without
    // leaving a partial plist.
    for (const std::string& name : frames) {
        const auto it = std::find(m_names.begin(), m_names.end(), name);
        if (it == m_names.end()) throw std::runtime_error("frame " + name + " is not in the sheet for " + plistPath);
        chosen.push_back(static_cast<size_t>(it - m_names.begin()));
    }
    bundle.write(plistPath,
                 plistOf(m_names, packing.frames, chosen, packing.width, packing.height,
                         relativeTo(texturePath, plistPath)),
                 FileKind::SheetPlist);
    // For each listed frame, registers a Frame check on the plist and the picture's text lines
    // under the key "plist#frame".
    for (size_t i : chosen) {
        bundle.expect(plistPath, Check::Frame, m_names[i]);
        bundle.painted(plistPath + "#" + m_names[i], m_pictures[i].textLines());
    }
}

}  // namespace resgen
