/*
 * Wraps the engine's character-map label for the GUI widgets. create makes it without initialising
 * it, and setProperty runs initWithString with the given map. draw is skipped while no texture
 * atlas exists, and a displayed opacity passed down is set as the label's own.
 */
#include "Studio/GUI/UIVXLabelAtlas.h"

namespace vexa {
namespace ui {

UIVXLabelAtlas::UIVXLabelAtlas() {}

UIVXLabelAtlas::~UIVXLabelAtlas() {}

UIVXLabelAtlas* UIVXLabelAtlas::create() {
    UIVXLabelAtlas* label = new UIVXLabelAtlas();
    label->autorelease();
    return label;
}

bool UIVXLabelAtlas::setProperty(const std::string& string, const std::string& charMapFile, unsigned int itemWidth,
                                 unsigned int itemHeight, unsigned int startCharMap) {
    return initWithString(string.c_str(), charMapFile.c_str(), itemWidth, itemHeight, startCharMap);
}

void UIVXLabelAtlas::draw() {
    if (!m_pTextureAtlas) return;
    VXLabelAtlas::draw();
}

void UIVXLabelAtlas::updateDisplayedOpacity(unsigned char opacity) { VXLabelAtlas::setOpacity(opacity); }

}  // namespace ui
}  // namespace vexa
