// Linux stand-in for the phone's property-list services: XML property lists (version 1.0) read
// into dictionaries, arrays and strings and written back from them. Every number is read as text
// ("1"/"0" for booleans) and reals are read and written the same in every numeric locale. Keys keep
// the file's order. Files are read through VXFileReader as data files (regular files of at most
// 8 MiB). Writes replace the file atomically and report failure.
// Limitations: the binary form is not read (logged); dates and data are dropped, as are objects
// other than dictionaries, arrays and strings when writing. Dependencies: tinyxml2.
#ifndef VEXA_PLATFORM_LINUX_VXPROPERTYLIST_H
#define VEXA_PLATFORM_LINUX_VXPROPERTYLIST_H

#include <string>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

class VXArray;
class VXDictionary;

class VXPropertyList {
public:
    /** The property list at `fullPath`, whose root must be a dictionary: a new dictionary owned
     *  by the caller (not autoreleased), or null when the file is missing, unreadable, malformed
     *  (logged) or holds another kind of root. Safe on any thread. */
    static VXDictionary* createDictionaryWithContentsOfFile(const std::string& fullPath);

    /** The same for a root array; null when nothing could be read. */
    static VXArray* createArrayWithContentsOfFile(const std::string& fullPath);

    /** The XML text of `dict` (null gives an empty dictionary). */
    static std::string serialize(VXDictionary* dict);

    /** Replaces `fullPath` with `dict`'s property list, only ever by a complete file. False
     *  (logged) when the file could not be written. */
    static bool writeToFile(VXDictionary* dict, const std::string& fullPath);
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXPROPERTYLIST_H
