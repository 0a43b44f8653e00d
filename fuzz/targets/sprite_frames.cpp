// Sprite-frame sheets: the property list read into frames (both layouts, aliases, rotation)
// over a loaded texture, then removed again.
#include "FuzzEnv.h"
#include "VXFileBytes.h"
#include "sprite_nodes/VXSpriteFrameCache.h"

namespace {

// A format-2 sheet of square frames of `size` points in a row, and a texture wide enough for it.
std::string sheetPlist(const std::vector<std::string>& frames, int size) {
    // Frames sit side by side. Frame i starts at x = i*size, so with size 8 the third frame,
    // c.png, gets {{16,0},{8,8}}.
    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>";
    for (size_t i = 0; i < frames.size(); ++i) {
        const std::string origin = std::to_string(static_cast<int>(i) * size) + ",0";
        const std::string extent = std::to_string(size) + "," + std::to_string(size);
        plist += "<key>" + frames[i] + "</key><dict><key>frame</key><string>{{" + origin + "},{" + extent +
                 "}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                 "<key>sourceSize</key><string>{" +
                 extent + "}</string></dict>";
    }
    return plist + "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>";
}

std::string sheetPng(int frames, int size) {
    // The width is frames*size, so sheetPng(4, 8) is 32 by 8 pixels, wide enough for four 8-point
    // frames; the pixel count passed is width*size.
    const int width = frames * size;
    return vexa::testkit::encodePng(width, size,
                                    vexa::testkit::rgbaPixels(static_cast<size_t>(width * size), 200, 40, 40));
}

}  // namespace

VX_FUZZ_RUN(sprite_frames) {
    vexa::fuzz::FuzzEnv& env = vexa::fuzz::FuzzEnv::get();
    // If needGL says no, the input is skipped; the frames below are read over a loaded texture.
    if (!env.needGL()) return 0;
    // The static initialiser writes sheet.png once per process, and every later input reuses that
    // file.
    static const bool sheet = [&env] {
        env.put("sheet.png", sheetPng(4, 8));
        return true;
    }();
    (void)sheet;
    const std::string path = env.put("input.plist", data, size);
    vexa::VXSpriteFrameCache* cache = vexa::VXSpriteFrameCache::sharedSpriteFrameCache();
    // The frames are added over sheet.png, one is looked up, and then they are removed through the
    // same file, so the shared cache starts the next input without them.
    cache->addSpriteFramesWithFile(path.c_str(), "sheet.png");
    // Every seed defines a.png, so the look-up finds a frame whenever the input still reads as a
    // sheet.
    cache->spriteFrameByName("a.png");
    cache->removeSpriteFramesFromFile(path.c_str());
    return 0;
}

VX_FUZZ_SEEDS(sprite_frames) {
    seeds->push_back({"format2.plist", sheetPlist({"a.png", "b.png", "c.png"}, 8)});
    // The format-3 seed has an alias, a 6x6 textureRect inside an 8x8 source size, an offset and
    // rotation on.
    seeds->push_back(
        {"format3.plist",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
         "<key>a.png</key><dict><key>aliases</key><array><string>alias.png</string></array><key>spriteOffset"
         "</key><string>{1,-1}</string><key>spriteSize</key><string>{6,6}</string><key>spriteSourceSize</key>"
         "<string>{8,8}</string><key>textureRect</key><string>{{0,0},{6,6}}</string><key>textureRotated</key>"
         "<true/></dict></dict><key>metadata</key><dict><key>format</key><integer>3</integer></dict></dict>"
         "</plist>"});
    // Format 0 gives the geometry as separate real and integer entries instead of rect strings.
    seeds->push_back(
        {"format0.plist",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
         "<key>a.png</key><dict><key>x</key><real>0</real><key>y</key><real>0</real><key>width</key><real>8</real>"
         "<key>height</key><real>8</real><key>offsetX</key><real>0</real><key>offsetY</key><real>0</real>"
         "<key>originalWidth</key><integer>8</integer><key>originalHeight</key><integer>8</integer></dict>"
         "</dict><key>metadata</key><dict><key>format</key><integer>0</integer></dict></dict></plist>"});
    // Nesting past the parser's bound of 100 elements.
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "<key>f.png</key><dict>";
    // The 200 unclosed dicts follow the complete sheet, after its closing plist tag.
    seeds->push_back({"deep.plist", sheetPlist({"a.png"}, 8) + deep});
}
