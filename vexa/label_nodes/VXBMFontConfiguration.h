// A parsed bitmap-font description (the text form of the BMFont format): glyph rectangles,
// offsets and advances by character code, kerning pairs, the line height and the page image.
// Parsed configurations are cached by file name until the director is purged.
#ifndef VEXA_LABEL_NODES_VXBMFONTCONFIGURATION_H
#define VEXA_LABEL_NODES_VXBMFONTCONFIGURATION_H

#include <set>
#include <string>

#include "foundation/VXGeometry.h"
#include "foundation/VXObject.h"

NS_VX_BEGIN

/** One glyph of the font. */
typedef struct _BMFontDef {
    /** The character code (a UTF-16 code unit). */
    unsigned int charID;
    /** The glyph's rectangle in the page image, pixels. */
    VXRect rect;
    /** Horizontal offset of the glyph from the pen position, pixels. */
    short xOffset;
    /** Offset of the glyph's top below the line's top, pixels. */
    short yOffset;
    /** How far the pen moves after the glyph, pixels. */
    short xAdvance;
} vxBMFontDef;

typedef struct _BMFontPadding {
    int left;
    int top;
    int right;
    int bottom;
} vxBMFontPadding;

struct _FontDefHashElement;
struct _KerningHashElement;

class VXBMFontConfiguration : public VXObject {
public:
    VXBMFontConfiguration();
    virtual ~VXBMFontConfiguration();

    /** Autoreleased configuration, or null when the file cannot be read. */
    static VXBMFontConfiguration* create(const char* fntFile);
    bool initWithFNTfile(const char* fntFile);

    /** The glyph of `charID`, or null when the font has none. */
    const vxBMFontDef* fontDefinitionFor(unsigned int charID) const;
    /** Whether a "char" line defined `charID`. */
    bool hasCharacter(unsigned int charID) const;
    /** The amount of the kerning pair, 0 when the font has none for it. */
    int kerningAmountForPair(unsigned short first, unsigned short second) const;

    /** Line height, pixels. */
    int getCommonHeight() const { return m_nCommonHeight; }
    const vxBMFontPadding& getPadding() const { return m_tPadding; }
    /** Full path of the page image ("" when the file named none). */
    const char* getAtlasName() const { return m_sAtlasName.c_str(); }
    void setAtlasName(const char* atlasName) { m_sAtlasName = atlasName ? atlasName : ""; }
    /** The ids of all glyphs. */
    const std::set<unsigned int>* getCharacterSet() const { return m_pCharacterSet; }

private:
    VXBMFontConfiguration(const VXBMFontConfiguration&) = delete;
    VXBMFontConfiguration& operator=(const VXBMFontConfiguration&) = delete;

    /** Reads the file into this configuration; null when it cannot be read. */
    std::set<unsigned int>* parseConfigFile(const char* fntFile);
    void parseInfoArguments(const std::string& line);
    void parseCommonArguments(const std::string& line);
    void parseImageFileName(const std::string& line, const char* fntFile);
    void parseCharacterDefinition(const std::string& line, std::set<unsigned int>* validChars);
    void parseKerningEntry(const std::string& line);
    void purgeFontDefDictionary();
    void purgeKerningDictionary();

    _FontDefHashElement* m_pFontDefDictionary;
    int m_nCommonHeight;
    vxBMFontPadding m_tPadding;
    std::string m_sAtlasName;
    _KerningHashElement* m_pKerningDictionary;
    std::set<unsigned int>* m_pCharacterSet;
};

/** The cached configuration for exactly this file name, parsed and cached on first use; null
 *  (and nothing cached) when the file cannot be read. */
VXBMFontConfiguration* FNTConfigLoadFile(const char* fntFile);

/** Empties and releases the cache; labels keep the configurations they hold. */
void FNTConfigRemoveCache();

NS_VX_END

#endif  // VEXA_LABEL_NODES_VXBMFONTCONFIGURATION_H
