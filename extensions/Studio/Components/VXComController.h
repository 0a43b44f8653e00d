// A component that makes its owner update every frame and can take input: the hook for a
// scene description's scripted behaviour.
#ifndef VEXA_EXTENSIONS_STUDIO_COMPONENTS_VXCOMCONTROLLER_H
#define VEXA_EXTENSIONS_STUDIO_COMPONENTS_VXCOMCONTROLLER_H

#include "Studio/Components/VXInputDelegate.h"
#include "Studio/Reader/ObjectFactory.h"
#include "support/component/VXComponent.h"

namespace vexa {
namespace extension {

class VXComController : public VXComponent, public VXInputDelegate {
public:
    VXComController();
    virtual ~VXComController();

    static VXComController* create();
    /** create(), for the object factory. */
    static VXObject* createInstance();

    virtual bool init();
    /** Schedules the owner's per-frame update, which updates its components. */
    virtual void onEnter();
    virtual void onExit();
    /** Nothing: derived controllers act here. */
    virtual void update(float delta);
    virtual bool isEnabled() const;
    virtual void setEnabled(bool enabled);

    static ObjectFactory::TInfo Type;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_COMPONENTS_VXCOMCONTROLLER_H
