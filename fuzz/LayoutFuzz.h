// Layout files for the two layout targets: a widget tree using every reader, around which the
// seeds put each version's header, and the way in (the layout reader, as screens load them).
#ifndef VEXA_FUZZ_LAYOUTFUZZ_H
#define VEXA_FUZZ_LAYOUTFUZZ_H

#include <string>

#include "FuzzEnv.h"
#include "Studio/Reader/GUIReader.h"

namespace vexa {
namespace fuzz {

// The root Panel has one child of each widget class. The ScrollView, ListView and PageView
// children each hold one child of their own, so that nested children are read as well.
inline std::string layoutTree() {
    // The root's actionTag 7 is the same value as the ActionTag of the only action node in
    // layoutAnimation. The ImageView's relativeToName "b" names the Button.
    return R"({"classname":"Panel","name":"root","options":{"name":"root","tag":4,"width":200,"height":120,
 "backGroundImage":"bg.png","backGroundScale9Enable":true,"capInsetsWidth":2,"capInsetsHeight":2,"colorType":2,
 "bgStartColorR":10,"bgEndColorG":20,"vectorX":0,"vectorY":-1,"layoutType":2,"clipAble":true,"actionTag":7},
 "children":[
  {"classname":"Button","options":{"name":"b","x":10,"y":10,"scale9Enable":true,"normalData":{"path":"f.png",
   "plistFile":"","resourceType":1},"text":"OK","fontSize":12,"textColorR":255,"layoutParameter":{"type":1,
   "gravity":2,"marginLeft":3}}},
  {"classname":"ImageView","options":{"name":"i","fileNameData":{"path":"a.png","plistFile":"","resourceType":0},
   "scale9Enable":true,"scale9Width":30,"scale9Height":20,"layoutParameter":{"type":2,"align":5,
   "relativeName":"i","relativeToName":"b"}}},
  {"classname":"Label","options":{"name":"l","text":"\u4e2d score","fontSize":14,"areaWidth":50,"areaHeight":20,
   "hAlignment":1,"vAlignment":2,"touchScaleEnable":true}},
  {"classname":"LabelAtlas","options":{"name":"la","stringValue":"123","charMapFileData":{"path":"n.png",
   "resourceType":0},"itemWidth":8,"itemHeight":10,"startCharMap":"0"}},
  {"classname":"LabelBMFont","options":{"name":"lb","text":"AB","fileNameData":{"path":"f.fnt","resourceType":0}}},
  {"classname":"TextField","options":{"name":"t","placeHolder":"name","text":"x","maxLengthEnable":true,
   "maxLength":4,"passwordEnable":true,"passwordStyleText":"*","areaWidth":60,"areaHeight":20}},
  {"classname":"CheckBox","options":{"name":"c","selectedState":true,"backGroundBoxData":{"path":"c.png",
   "resourceType":0}}},
  {"classname":"Slider","options":{"name":"s","percent":40,"scale9Enable":true,"length":80,
   "barFileNameData":{"path":"s.png","resourceType":0}}},
  {"classname":"LoadingBar","options":{"name":"lo","percent":70,"direction":1,"scale9Enable":true,
   "textureData":{"path":"b.png","resourceType":0}}},
  {"classname":"ScrollView","options":{"name":"sv","innerWidth":300,"innerHeight":300,"direction":3,
   "bounceEnable":true},"children":[{"classname":"Widget","options":{"name":"w"}}]},
  {"classname":"ListView","options":{"name":"lv","direction":2,"gravity":1,"itemMargin":4},"children":[
   {"classname":"Panel","options":{"name":"item","width":20,"height":20}}]},
  {"classname":"PageView","options":{"name":"pv","width":50,"height":50},"children":[
   {"classname":"Panel","options":{"name":"page","width":50,"height":50}}]}
 ]})";
}

// Returns a bare member rather than an object: the text starts with the quoted key "animation". It
// is valid JSON only when spliced into an object after a comma, as layoutFile does.
inline std::string layoutAnimation() {
    // The second frame gives only position and opacity, and leaves out scale, rotation, colour and
    // tween type.
    return R"("animation":{"actionlist":[{"name":"show","loop":false,"unittime":0.1,"actionnodelist":[
 {"ActionTag":7,"actionframelist":[{"frameid":0,"positionx":1,"positiony":2,"scalex":1,"scaley":1,"rotation":0,
 "opacity":255,"colorr":255,"colorg":0,"colorb":0,"tweenType":1},{"frameid":5,"positionx":10,"positiony":20,
 "opacity":0}]}]}]})";
}

/** Puts the input in the bundle as `name` and reads it as a screen does, with `read`. */
inline void readLayout(const char* name, const uint8_t* data, size_t size,
                       ui::Widget* (extension::GUIReader::*read)(const char*)) {
    FuzzEnv& env = FuzzEnv::get();
    // When there is no GL context the input is not written at all; needGL has already noted the
    // fault.
    if (!env.needGL()) return;
    // The reader is handed the bare name, not the full path that put returns, just as a screen
    // names its layout file.
    env.put(name, data, size);
    (extension::GUIReader::shareReader()->*read)(name);
}

/** A layout file of `version` ("" for none) around the tree and its animation. */
inline std::string layoutFile(const std::string& version) {
    std::string text = "{";
    // For example "1.0" starts the text {"version":"1.0", while an empty version leaves the key
    // out, so the text starts {"designWidth".
    if (!version.empty()) text += "\"version\":\"" + version + "\",";
    text += "\"designWidth\":480,\"designHeight\":320,\"textures\":[\"sheet.plist\"],\"texturesPng\":[\"sheet.png\"],";
    // The comma after the tree is what layoutAnimation's bare member needs in order to close the
    // object correctly.
    return text + "\"widgetTree\":" + layoutTree() + "," + layoutAnimation() + "}";
}

}  // namespace fuzz
}  // namespace vexa

#endif  // VEXA_FUZZ_LAYOUTFUZZ_H
