// Sprite-frame sheets: the property list read into frames (both layouts, aliases, rotation)
// over a loaded texture, then removed again.
#include "FuzzEnv.h"
#include "VXFileBytes.h"
#include "armature_data/SkeletonSupport.h"
#include "sprite_nodes/VXSpriteFrameCache.h"

VX_FUZZ_RUN(sprite_frames) {
    vexa::fuzz::FuzzEnv& env = vexa::fuzz::FuzzEnv::get();
    if (!env.needGL()) return 0;
    static const bool sheet = [&env] {
        env.put("sheet.png", armtest::sheetPng(4, 8));
        return true;
    }();
    (void)sheet;
    const std::string path = env.put("input.plist", data, size);
    vexa::VXSpriteFrameCache* cache = vexa::VXSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithFile(path.c_str(), "sheet.png");
    cache->spriteFrameByName("a.png");
    cache->removeSpriteFramesFromFile(path.c_str());
    return 0;
}

VX_FUZZ_SEEDS(sprite_frames) {
    seeds->push_back({"format2.plist", armtest::sheetPlist({"a.png", "b.png", "c.png"}, 8)});
    seeds->push_back(
        {"format3.plist",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
         "<key>a.png</key><dict><key>aliases</key><array><string>alias.png</string></array><key>spriteOffset"
         "</key><string>{1,-1}</string><key>spriteSize</key><string>{6,6}</string><key>spriteSourceSize</key>"
         "<string>{8,8}</string><key>textureRect</key><string>{{0,0},{6,6}}</string><key>textureRotated</key>"
         "<true/></dict></dict><key>metadata</key><dict><key>format</key><integer>3</integer></dict></dict>"
         "</plist>"});
    seeds->push_back(
        {"format0.plist",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
         "<key>a.png</key><dict><key>x</key><real>0</real><key>y</key><real>0</real><key>width</key><real>8</real>"
         "<key>height</key><real>8</real><key>offsetX</key><real>0</real><key>offsetY</key><real>0</real>"
         "<key>originalWidth</key><integer>8</integer><key>originalHeight</key><integer>8</integer></dict>"
         "</dict><key>metadata</key><dict><key>format</key><integer>0</integer></dict></dict></plist>"});
}
