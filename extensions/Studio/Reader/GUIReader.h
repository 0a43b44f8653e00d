// Builds the widget tree of a layout file made with the UI editor, in its JSON or binary form.
#ifndef VEXA_EXTENSIONS_STUDIO_READER_GUIREADER_H
#define VEXA_EXTENSIONS_STUDIO_READER_GUIREADER_H

#include <map>
#include <string>

#include <rapidjson/document.h>

#include "foundation/VXDictionary.h"
#include "foundation/VXGeometry.h"
#include "foundation/VXObject.h"

namespace vexa {

namespace ui {
class Widget;
}

namespace extension {

/** A custom widget class's parser: called with the class name, the widget and the widget's
 *  custom properties. */
typedef void (VXObject::*SEL_ParseEvent)(const std::string& className, VXObject* widget,
                                         const rapidjson::Value& customProperties);
#define parseselector(_SELECTOR) static_cast<::vexa::extension::SEL_ParseEvent>(&_SELECTOR)

/**
 * The process-wide layout reader. A file's "version" picks the builder: 250 and above the
 * current one, below or none the legacy one; the binary form exists from 250 on only. While a
 * file is read, getFilePath() is its folder, which the widget readers put before image names;
 * it stays until the next file. Loads must not nest or run on two threads.
 *
 * A file that cannot be read, or whose JSON does not parse to an object, prints
 * "read json file[<name>] error!" and gives null; so does (with a log line) a file that yields
 * no root widget.
 */
class GUIReader : public VXObject {
public:
    typedef std::map<std::string, VXObject*> ParseObjectMap;
    typedef std::map<std::string, SEL_ParseEvent> ParseCallBackMap;

    /** The reader, made on first use and kept for the process. */
    static GUIReader* shareReader();

    /** The root of the file's widget tree, autoreleased, with the file's sprite sheets loaded,
     *  its design size recorded and its animations registered under its bare name; or null. */
    ui::Widget* widgetFromJsonFile(const char* fileName);
    /** The same for a binary layout file; null (without a message) for a file that cannot be
     *  read or is of a version below 250. */
    ui::Widget* widgetFromBinaryFile(const char* fileName);

    /** "a.b.c.d" read as a*1000 + b*100 + c*10 + d; 0 for a text under 7 characters. */
    int getVersionInteger(const char* str);
    /** Records the design size under the file name as given. */
    void storeFileDesignSize(const char* fileName, const VXSize& size);
    /** The design size recorded under the file name; (0, 0) when there is none. */
    VXSize getFileDesignSize(const char* fileName);
    /** The folder of the file being read, or read last, ending with "/"; empty when its full
     *  path holds no "/". */
    const std::string& getFilePath() const { return m_strFilePath; }
    /** A file the file being read names (an image, a font, ...): its full path in that file's
     *  folder; "" (logged) for a name that would lead out of the resources. */
    std::string getFilePath(const std::string& name) const;

    /** Copies of the custom widget parsers (none are ever added). */
    ParseObjectMap getParseObjectMap() { return m_mapObject; }
    ParseCallBackMap getParseCallBackMap() { return m_mapParseSelector; }

protected:
    GUIReader();
    virtual ~GUIReader();

private:
    GUIReader(const GUIReader&) = delete;
    GUIReader& operator=(const GUIReader&) = delete;

    /** Stores the folder of `fileName`'s full path and returns that full path. */
    std::string resolveFolder(const char* fileName);

    std::string m_strFilePath;
    VXDictionary* m_pFileDesignSizes;
    ParseCallBackMap m_mapParseSelector;
    ParseObjectMap m_mapObject;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_READER_GUIREADER_H
