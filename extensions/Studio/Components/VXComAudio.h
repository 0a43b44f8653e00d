// A component that plays a sound named by a scene description: background music or an effect.
#ifndef VEXA_EXTENSIONS_STUDIO_COMPONENTS_VXCOMAUDIO_H
#define VEXA_EXTENSIONS_STUDIO_COMPONENTS_VXCOMAUDIO_H

#include <string>

#include "Studio/Reader/ObjectFactory.h"
#include "support/component/VXComponent.h"

namespace vexa {
namespace extension {

/** Leaving its node stops all music and effects. */
class VXComAudio : public VXComponent {
public:
    VXComAudio();
    virtual ~VXComAudio();

    static VXComAudio* create();
    /** create(), for the object factory. */
    static VXObject* createInstance();

    virtual bool init();
    virtual void onEnter();
    /** Stops the background music (releasing its data) and every effect. */
    virtual void onExit();
    /** Reads the description (a SerData*; the file data is binary entry 4, the loop flag entry
     *  5). "VXBackgroundAudio" preloads and plays the music, "VXComAudio" preloads an effect;
     *  false for another class, a missing entry, a resource that is not a file, an empty path. */
    virtual bool serialize(void* r);
    virtual bool isEnabled() const;
    virtual void setEnabled(bool enabled);

    /** Preloads the music and keeps it as the file, not looping. */
    void preloadBackgroundMusic(const char* path);
    void playBackgroundMusic(const char* path, bool loop);
    void stopBackgroundMusic(bool releaseData);
    /** Preloads the effect and keeps it as the file, not looping. */
    void preloadEffect(const char* path);
    void stopAllEffects();
    void setFile(const char* path);
    const char* getFile() const { return m_strFilePath.c_str(); }
    void setLoop(bool loop);
    bool isLoop() const { return m_bLoop; }

    static ObjectFactory::TInfo Type;

private:
    std::string m_strFilePath;
    bool m_bLoop;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_COMPONENTS_VXCOMAUDIO_H
