// Property lists as the file utilities read them, with a dictionary or an array at the root.
#include "FuzzEnv.h"
#include "foundation/VXArray.h"
#include "foundation/VXDictionary.h"
#include "platform/VXFileUtils.h"

VX_FUZZ_RUN(plist) {
    // Both readers below take a path, so the input is written once and the same file is read
    // twice.
    const std::string path = vexa::fuzz::FuzzEnv::get().put("input.plist", data, size);
    vexa::VXFileUtils* files = vexa::VXFileUtils::sharedFileUtils();
    // Each create call returns a new object or null, and the caller releases it. Both readers run
    // on every input whatever its root, so the dictionary reader also meets array roots and the
    // array reader meets dictionaries.
    if (vexa::VXDictionary* dict = files->createVXDictionaryWithContentsOfFile(path)) dict->release();
    if (vexa::VXArray* array = files->createVXArrayWithContentsOfFile(path)) array->release();
    return 0;
}

VX_FUZZ_SEEDS(plist) {
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n";
    seeds->push_back({"dict.plist", head +
                                        "<dict><key>name</key><string>runner</string><key>level</key><integer>3"
                                        "</integer><key>speed</key><real>1.5</real><key>on</key><true/><key>off"
                                        "</key><false/><key>list</key><array><string>a</string><dict/></array>"
                                        "</dict></plist>\n"});
    seeds->push_back({"array.plist", head + "<array><integer>1</integer><array><real>-2e3</real></array>"
                                            "<dict><key>k</key><string></string></dict></array></plist>\n"});
    // Nesting up to the parser's bound of 100 elements (read recursively) and past it.
    std::string nested, past;
    // 98 arrays inside the plist element stay under the bound of 100.
    for (int i = 0; i < 98; ++i) nested += "<array>";
    for (int i = 0; i < 98; ++i) nested += "</array>";
    // `past` opens 200 dict levels, each with a key, and closes none of them, nor the plist
    // element.
    for (int i = 0; i < 200; ++i) past += "<dict><key>k</key>";
    seeds->push_back({"nested.plist", head + nested + "</plist>\n"});
    seeds->push_back({"deep.plist", head + past});
}
