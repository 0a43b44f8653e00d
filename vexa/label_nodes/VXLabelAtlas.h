// A fixed-width label over a character-map image: every byte of the text selects one item of
// the map's grid, and the items are laid side by side from left to right.
#ifndef VEXA_LABEL_NODES_VXLABELATLAS_H
#define VEXA_LABEL_NODES_VXLABELATLAS_H

#include <string>

#include "base_nodes/VXAtlasNode.h"

NS_VX_BEGIN

class VXLabelAtlas : public VXAtlasNode, public VXLabelProtocol {
public:
    VXLabelAtlas();
    virtual ~VXLabelAtlas();

    /** Over the texture cache's image of charMapFile; null when the image does not load or
     *  the label cannot be made from it. startCharMap is the code of the map's first item. */
    static VXLabelAtlas* create(const char* string, const char* charMapFile, unsigned int itemWidth,
                                unsigned int itemHeight, unsigned int startCharMap);

    bool initWithString(const char* string, const char* charMapFile, unsigned int itemWidth,
                        unsigned int itemHeight, unsigned int startCharMap);
    /** False when the texture is null, an item size is 0, or the map is narrower than an item. */
    bool initWithString(const char* string, VXTexture2D* texture, unsigned int itemWidth, unsigned int itemHeight,
                        unsigned int startCharMap);

    /** Refills one quad per byte of the text. */
    virtual void updateAtlasValues();
    /** Grows the atlas to the text's length when needed (a text longer than an atlas can hold
     *  is refused with a log line), rebuilds the quads and sets the content size. */
    virtual void setString(const char* label);
    virtual const char* getString();

protected:
    std::string m_sString;
    unsigned int m_uMapStartChar;
};

NS_VX_END

#endif  // VEXA_LABEL_NODES_VXLABELATLAS_H
