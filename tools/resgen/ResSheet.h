// A sprite sheet under construction: named frames packed into one texture, written as the
// property list the sprite-frame cache reads (format 2) plus its texture, PNG or PVR in the
// compressed container.
#ifndef TAMBER_RESGEN_RESSHEET_H
#define TAMBER_RESGEN_RESSHEET_H

#include <string>
#include <vector>

#include "ResCanvas.h"

namespace resgen {

class ResBundle;

class ResSheet {
public:
    /** Adds a frame; names are kept in insertion order and must be unique in the sheet. */
    void add(const std::string& frameName, const ResCanvas& picture);
    bool has(const std::string& frameName) const;
    const std::vector<std::string>& names() const { return m_names; }

    /** Packs the frames (deterministically, in insertion order) and writes `plistPath` and
     *  `texturePath` (relative to the bundle; ".png", or ".pvr.ccz" for PVR v3 RGBA8888 inside
     *  the zlib container). The plist names the texture relative to its own folder, so the
     *  texture must lie in that folder or below (the engine refuses ".."; else this throws). */
    void write(ResBundle& bundle, const std::string& plistPath, const std::string& texturePath) const;

    /** The same packing, written as a second plist naming an already written texture (frames
     *  of several plists on one texture): `frames` must all be in this sheet. */
    void writePlistOnly(ResBundle& bundle, const std::string& plistPath, const std::string& texturePath,
                        const std::vector<std::string>& frames) const;

private:
    std::vector<std::string> m_names;
    std::vector<ResCanvas> m_pictures;
};

}  // namespace resgen

#endif  // TAMBER_RESGEN_RESSHEET_H
