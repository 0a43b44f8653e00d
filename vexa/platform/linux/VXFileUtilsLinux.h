// Linux stand-in for the phone's file utilities. The application bundle is the resource folder
// given to the program (VXLaunchOptions::bundleDir); the writable path is the documents folder
// under the data folder; property lists are read and written by VXPropertyList.
// Limitations: a relative name resolves only to a regular file inside the bundle (a ".." step is
// refused), and names read from files stay inside it (fullPathForReferencedName); there are no
// localised resource folders. Dependencies: POSIX, tinyxml2.
#ifndef VEXA_PLATFORM_LINUX_VXFILEUTILSLINUX_H
#define VEXA_PLATFORM_LINUX_VXFILEUTILSLINUX_H

#include <string>

#include "platform/VXFileUtils.h"

NS_VX_BEGIN

class VXFileUtilsLinux : public VXFileUtils {
    friend class VXFileUtils;

public:
    ~VXFileUtilsLinux() override;

    /** The documents folder, ending in "/". */
    std::string getWritablePath() override;
    /** False for ""; an absolute path names an existing regular file; a relative one a regular
     *  file inside the bundle. */
    bool isFileExist(const std::string& strFilePath) override;
    /** The path starts with "/". */
    bool isAbsolutePath(const std::string& strPath) override;

    /** `filename` is resolved with fullPathForFilename; see VXPropertyList. */
    VXDictionary* createVXDictionaryWithContentsOfFile(const std::string& filename) override;
    /** An empty array (not null) when nothing could be read. */
    VXArray* createVXArrayWithContentsOfFile(const std::string& filename) override;
    /** Replaces the file atomically; false when it could not be written. */
    bool writeToFile(VXDictionary* dict, const std::string& fullPath) override;

protected:
    VXFileUtilsLinux();

    /** The bundle's folder. */
    std::string resourceFolder() override;

    /** An absolute directory: directory + file name when that regular file exists; a relative
     *  one: the file's full path in the bundle's directory. "" otherwise. */
    std::string getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                   const std::string& strFilename) override;
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXFILEUTILSLINUX_H
