// Shared by the label tests: writers of bitmap-font description files, over the kit's file
// utilities rooted at the test's bundle folder, its image encoders and its drawing helpers.
#ifndef VEXA_TESTS_LABELS_LABELSSUPPORT_H
#define VEXA_TESTS_LABELS_LABELSSUPPORT_H

#include <string>

#include "VXBundle.h"
#include "VXDrawHelpers.h"
#include "VXFileBytes.h"
#include "VXGeometryPrint.h"

namespace vexa {
namespace testkit {

/** One "char" line of a description file. */
inline std::string fntChar(int id, int x, int y, int w, int h, int xoffset, int yoffset, int xadvance) {
    return "char id=" + std::to_string(id) + "   x=" + std::to_string(x) + "     y=" + std::to_string(y) +
           "     width=" + std::to_string(w) + "    height=" + std::to_string(h) +
           "    xoffset=" + std::to_string(xoffset) + "     yoffset=" + std::to_string(yoffset) +
           "    xadvance=" + std::to_string(xadvance) + "     page=0  chnl=15\n";
}

inline std::string fntHeader(int lineHeight, const std::string& page) {
    return "info face=\"Test\" size=32 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
           "padding=1,2,3,4 spacing=1,1\n"
           "common lineHeight=" +
           std::to_string(lineHeight) + " base=26 scaleW=256 scaleH=256 pages=1 packed=0\n" + "page id=0 file=\"" +
           page + "\"\n";
}

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_LABELS_LABELSSUPPORT_H
