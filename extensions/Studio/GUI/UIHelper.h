// Searches of a widget tree: by name and by action tag (the whole tree, pre-order), and by
// relative name (the direct children only).
#ifndef VEXA_EXTENSIONS_STUDIO_GUI_UIHELPER_H
#define VEXA_EXTENSIONS_STUDIO_GUI_UIHELPER_H

namespace vexa {
namespace ui {

class Widget;

class UIHelper {
public:
    /** The root itself, else the first match depth first (a widget before its children,
     *  earlier children first); names compared byte for byte. Null when none. */
    static Widget* seekWidgetByName(Widget* root, const char* name);
    /** The first direct widget child whose relative layout parameter has this relative name. */
    static Widget* seekWidgetByRelativeName(Widget* root, const char* name);
    /** As seekWidgetByName, by action tag. */
    static Widget* seekActionWidgetByActionTag(Widget* root, int tag);
};

}  // namespace ui
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_GUI_UIHELPER_H
