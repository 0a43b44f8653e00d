// Bitmap-font descriptions (".fnt") as the font configuration cache reads them, and the look-ups
// a label makes afterwards.
#include "FuzzEnv.h"
#include "label_nodes/VXBMFontConfiguration.h"
#include "labels/LabelsSupport.h"

VX_FUZZ_RUN(bmfont) {
    const std::string path = vexa::fuzz::FuzzEnv::get().put("input.fnt", data, size);
    vexa::VXBMFontConfiguration* config = vexa::VXBMFontConfiguration::create(path.c_str());
    if (!config) return 0;
    // Unsigned, to wrap: the file's values are clamped only to an int's range.
    volatile unsigned sum = static_cast<unsigned>(config->getCommonHeight());
    sum = sum + static_cast<unsigned>(config->getPadding().left);
    for (unsigned id : *config->getCharacterSet()) {
        if (const vexa::vxBMFontDef* def = config->fontDefinitionFor(id)) {
            sum = sum + static_cast<unsigned>(def->xAdvance);
        }
        sum = sum + static_cast<unsigned>(config->kerningAmountForPair(static_cast<unsigned short>(id), 'A'));
    }
    return 0;
}

VX_FUZZ_SEEDS(bmfont) {
    using namespace vexa::testkit;
    seeds->push_back({"font.fnt", fntHeader(32, "font.png") + "chars count=2\n" + fntChar('A', 0, 0, 14, 20, 0, 4, 10) +
                                      fntChar(0x4e2d, 14, 0, 20, 20, -1, 2, 21) +
                                      "kernings count=1\nkerning first=65  second=20013 amount=-2\n"});
    seeds->push_back({"bare.fnt", "common lineHeight=9\nchar id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0\n"});
}
