/*
 * Searches a widget tree by name, relative layout name or action tag. The name and tag searches
 * recurse depth first, testing a widget before its children and stopping at the first match. The
 * relative-name search looks only at the root's direct children. Each returns null for a null root
 * or when nothing matches.
 */
#include "Studio/GUI/UIHelper.h"

#include <cstring>

#include "Studio/GUI/UIRelativeLayoutParameter.h"
#include "Studio/GUI/UIWidget.h"

namespace vexa {
namespace ui {

Widget* UIHelper::seekWidgetByName(Widget* root, const char* name) {
    if (!root || !name) return nullptr;
    if (std::strcmp(root->getName(), name) == 0) return root;
    // A widget with no child array counts as having no children.
    VXArray* children = root->getChildren();
    const unsigned int count = children ? children->count() : 0;
    for (unsigned int i = 0; i < count; i++) {
        // Each child is treated as a Widget and searched in turn; the first non-null result wins.
        Widget* found = seekWidgetByName(static_cast<Widget*>(children->objectAtIndex(i)), name);
        if (found) return found;
    }
    return nullptr;
}

Widget* UIHelper::seekWidgetByRelativeName(Widget* root, const char* name) {
    if (!root || !name) return nullptr;
    VXArray* children = root->getChildren();
    const unsigned int count = children ? children->count() : 0;
    for (unsigned int i = 0; i < count; i++) {
        Widget* child = static_cast<Widget*>(children->objectAtIndex(i));
        // Children without a relative layout parameter fail the cast and are skipped.
        RelativeLayoutParameter* parameter =
            dynamic_cast<RelativeLayoutParameter*>(child->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE));
        if (parameter && std::strcmp(parameter->getRelativeName(), name) == 0) return child;
    }
    return nullptr;
}

Widget* UIHelper::seekActionWidgetByActionTag(Widget* root, int tag) {
    // Unlike the name search, any int is a valid tag.
    if (!root) return nullptr;
    if (root->getActionTag() == tag) return root;
    VXArray* children = root->getChildren();
    const unsigned int count = children ? children->count() : 0;
    for (unsigned int i = 0; i < count; i++) {
        Widget* found = seekActionWidgetByActionTag(static_cast<Widget*>(children->objectAtIndex(i)), tag);
        if (found) return found;
    }
    return nullptr;
}

}  // namespace ui
}  // namespace vexa
