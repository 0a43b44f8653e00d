// The space a child keeps around itself inside a linear or relative layout, in points.
#ifndef VEXA_EXTENSIONS_STUDIO_GUI_UIMARGIN_H
#define VEXA_EXTENSIONS_STUDIO_GUI_UIMARGIN_H

namespace vexa {
namespace ui {

class Margin {
public:
    float left;
    float top;
    float right;
    float bottom;

    Margin();
    Margin(float l, float t, float r, float b);
    Margin(const Margin& other);
    Margin& operator=(const Margin& other);
    void setMargin(float l, float t, float r, float b);
};

extern const Margin MarginZero;

}  // namespace ui
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_GUI_UIMARGIN_H
