// A widget whose renderer is one quad particle system, so that widget trees (buttons of the
// menu screens) can carry particle effects.
#ifndef TAMBER_PUBLIC_CUSTOMPARTICLEWIDGET_H
#define TAMBER_PUBLIC_CUSTOMPARTICLEWIDGET_H

#include <string>

#include "Studio/GUI/UIWidget.h"

namespace vexa {
class VXParticleSystemQuad;
}

class CustomParticleWidget : public vexa::ui::Widget {
public:
    CustomParticleWidget();
    ~CustomParticleWidget() override;

    /** A new autoreleased widget, or null when init fails. */
    static CustomParticleWidget* create();

    bool init() override;
    /** Releases the kept particle system, then removes the children as a widget does. */
    void removeAllChildren() override;

    /** Loads the particle description file into the particle system and remembers its name.
     *  Nothing (with a log line) after removeAllChildren or when the file does not load. */
    void setParticlePlist(const char* file);
    const std::string& getParticlePlist() const { return m_plistFile; }
    vexa::VXParticleSystemQuad* getParticleSystem() const { return m_pParticleSystem; }

protected:
    /** The widget's renderer, then an empty particle system as a plain node at z + 1, tag -1. */
    void initRenderer() override;

private:
    vexa::VXParticleSystemQuad* m_pParticleSystem = nullptr;  // retained
    std::string m_plistFile;
};

#endif  // TAMBER_PUBLIC_CUSTOMPARTICLEWIDGET_H
