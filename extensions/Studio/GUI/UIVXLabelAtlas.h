// The character-map label under LabelAtlas: made empty, initialised by setProperty, and drawing
// nothing until then.
#ifndef VEXA_EXTENSIONS_STUDIO_GUI_UIVXLABELATLAS_H
#define VEXA_EXTENSIONS_STUDIO_GUI_UIVXLABELATLAS_H

#include <string>

#include "label_nodes/VXLabelAtlas.h"

namespace vexa {
namespace ui {

class UIVXLabelAtlas : public VXLabelAtlas {
public:
    UIVXLabelAtlas();
    virtual ~UIVXLabelAtlas();

    /** Uninitialised: no character map, no quads, empty text. */
    static UIVXLabelAtlas* create();

    /** (Re)initialises from the character map; false when the map does not load (the label
     *  unchanged) or cannot hold one item. */
    bool setProperty(const std::string& string, const std::string& charMapFile, unsigned int itemWidth,
                     unsigned int itemHeight, unsigned int startCharMap);

    /** Only once a character map is set. */
    virtual void draw();
    /** The opacity received becomes the label's own. */
    virtual void updateDisplayedOpacity(unsigned char opacity);
};

}  // namespace ui
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_GUI_UIVXLABELATLAS_H
