// The base of the per-class widget readers: the properties every widget shares, in the JSON and
// the binary form of layout files.
#ifndef VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_WIDGETREADER_H
#define VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_WIDGETREADER_H

#include <string>

#include "Studio/EditorValues.h"
#include "Studio/GUI/UIWidget.h"
#include "Studio/Reader/ObjectFactory.h"
#include "Studio/Reader/WidgetReader/WidgetReaderProtocol.h"
#include "foundation/VXObject.h"
#include "platform/VXFontDefinition.h"

namespace vexa {
namespace extension {

/**
 * One shared instance per reader class, made on first use and kept for the process; the object
 * factory hands it out under the class name (static member `Type`). A reader of its own is
 * registered as "WidgetReader" and reads widgets of classes without a reader of their own.
 *
 * JSON form: a reader applies the common keys (setPropsFromJsonDictionary of its base), then its
 * own keys, then the colour group (setColorPropsFromJsonDictionary). No state is kept.
 *
 * Binary form: every value is text. A reader may first run the plain pass
 * (WidgetReader::setPropsFromBinary), then calls beginSetBasicProperties, offers every child of
 * the options node to setBasicPropFromBinary and takes those it declines as its own keys, and
 * ends with endSetBasicProperties. Size, percentages, position, colour, opacity and anchor are
 * collected in the instance during the pass and applied at its end; sizes, percentages and the
 * adapt-screen flag carry over to the next widget the same instance reads when its node lacks
 * them.
 */
class WidgetReader : public VXObject, public WidgetReaderProtocol {
public:
    WidgetReader();
    virtual ~WidgetReader();

    static WidgetReader* getInstance();
    /** getInstance(), for the object factory. */
    static VXObject* createInstance();

    /** Size and position types and percentages, size, tags, touch, name, position, scale,
     *  rotation, visibility, z-order, layout parameter, and the action-tag user object. */
    virtual void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    /** Opacity, colour, anchor point and flips: what every reader applies last. */
    virtual void setColorPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    /** The plain pass: each common key applied as soon as it is met. */
    virtual void setPropsFromBinary(ui::Widget* widget, DocLoader* loader, stExpDocNode* node);

    /** Starts a binary pass from the widget's position, opacity and anchor point, and white
     *  (which the widget takes at once). */
    void beginSetBasicProperties(ui::Widget* widget);
    /** Applies what the pass collected: position percent, size percent, opacity, colour, size
     *  (the window size under adapt-screen), anchor point and position, in this order. */
    void endSetBasicProperties(ui::Widget* widget);
    /** One child of an options node during a basic pass: applies or collects it when its name
     *  is a common key and returns true; false leaves it to the reader's own keys. */
    bool setBasicPropFromBinary(ui::Widget* widget, DocLoader* loader, stExpDocNode* child);

    /** The image name of a binary resource node: its first child's text, after the layout
     *  file's folder for type 0, alone for type 1; empty for a text under 3 bytes, another
     *  type, or a node without children. */
    std::string getResourcePath(DocLoader* loader, stExpDocNode* node, ui::TextureResType type);
    /** The resource type of a binary resource node (its third child's text as an integer), or
     *  -1, which loads nothing, when the node has no third child. */
    static int getResourceType(DocLoader* loader, stExpDocNode* node);

    /** The text's leading decimal integer, as atoi reads it (0 without one), held to the int
     *  range (textToInt). */
    static int valueToInt(const std::string& value);
    /** The text alignment a file's number names: true with *out set for 0 to 2; false (logged)
     *  for any other number, which leaves the widget's own alignment. */
    static bool textAlignmentOf(int value, VXTextAlignment* out);
    static bool verticalTextAlignmentOf(int value, VXVerticalTextAlignment* out);
    /** True exactly when valueToInt gives 1. */
    static bool valueToBool(const std::string& value);
    /** The text's leading number, as atof reads it, infinite beyond the float range. */
    static float valueToFloat(const std::string& value);

    static ObjectFactory::TInfo Type;

protected:
    /** A resource entry of the JSON form: whether the widget's loader is called, with which
     *  type and name. Type 0 names the layout file's folder followed by "path", or nothing
     *  (null) without a path; type 1 names the frame "path" as it stands; other types load
     *  nothing. */
    struct JsonResource {
        bool load;
        ui::TextureResType type;
        bool named;
        std::string name;
        const char* c_str() const { return named ? name.c_str() : nullptr; }
    };
    static JsonResource resourceFromJson(const rapidjson::Value& options, const char* key);
    /** A resource node of the binary form: its type (third child) and its name. */
    ui::TextureResType resourceFromBinary(DocLoader* loader, stExpDocNode* node, std::string* name);

    /** A layout-parameter node of the binary form: its parameter set on the widget. */
    void setLayoutParameterFromBinary(ui::Widget* widget, DocLoader* loader, stExpDocNode* node);
    /** The common keys of the plain pass; true when `key` was one. */
    bool setPlainPropFromBinary(ui::Widget* widget, DocLoader* loader, stExpDocNode* child);

    float m_fSizePercentX;
    float m_fSizePercentY;
    float m_fPositionPercentX;
    float m_fPositionPercentY;
    float m_fWidth;
    float m_fHeight;
    vxColor3B m_color;
    int m_nOpacity;
    VXPoint m_position;
    bool m_bAdaptScreen;
    VXPoint m_anchorPoint;

private:
    WidgetReader(const WidgetReader&) = delete;
    WidgetReader& operator=(const WidgetReader&) = delete;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_READER_WIDGETREADER_WIDGETREADER_H
