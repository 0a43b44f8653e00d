/*
 * Loads and plays the sound a scene description names. serialize reads the shared entries (the
 * file data at binary entry 4), resolves the path and reads the loop flag. By class name, it then
 * either preloads and starts background music or preloads an effect. Every sound call goes to the
 * shared SimpleAudioEngine, and the stored file path and loop flag record only what this component
 * last loaded.
 */
#include "Studio/Components/VXComAudio.h"

#include <new>

#include "SimpleAudioEngine.h"
#include "Studio/Components/ComponentEntries.h"
#include "Studio/Json/DictionaryHelper.h"
#include "Studio/Reader/WidgetReader/WidgetReader.h"
#include "platform/VXFileUtils.h"

namespace vexa {
namespace extension {

using VexaSound::SimpleAudioEngine;

ObjectFactory::TInfo VXComAudio::Type("VXComAudio", &VXComAudio::createInstance);

VXComAudio::VXComAudio() : m_strFilePath(), m_bLoop(false) { m_strName = "VXComAudio"; }

VXComAudio::~VXComAudio() {}

VXComAudio* VXComAudio::create() {
    VXComAudio* audio = new (std::nothrow) VXComAudio();
    if (audio && audio->init()) {
        audio->autorelease();
        return audio;
    }
    delete audio;
    return nullptr;
}

VXObject* VXComAudio::createInstance() { return create(); }

bool VXComAudio::init() { return true; }

void VXComAudio::onEnter() {}

void VXComAudio::onExit() {
    // Both calls act on the shared engine, so leaving also stops music and effects started by
    // other code.
    stopBackgroundMusic(true);
    stopAllEffects();
}

bool VXComAudio::serialize(void* r) {
    ComponentEntries entries;
    if (!entries.read(r, 4)) return false;
    if (!entries.hasClassName || !entries.hasFileData || !entries.hasPath) return false;
    // An empty path is rejected before resolution.
    if (entries.resourceType != 0 || entries.path.empty()) return false;
    setName(entries.nameToUse());
    const std::string path = ComponentEntries::fullPathOf(entries.path);
    if (path.empty()) return false;

    // The loop flag comes from the key "loop" in JSON or from binary entry 5. Any nonzero value
    // loops, and an absent entry means no loop.
    bool loop = false;
    if (const rapidjson::Value* json = entries.json()) {
        loop = DictionaryHelper::shareHelper()->getIntValue_json(*json, "loop") != 0;
    } else if (const char* text = entries.binaryText(5)) {
        loop = WidgetReader::valueToInt(text) != 0;
    }

    if (entries.className == "VXBackgroundAudio") {
        preloadBackgroundMusic(path.c_str());
        // preloadBackgroundMusic resets the loop flag to false, so setLoop has to come after it to
        // keep the value read above.
        setLoop(loop);
        playBackgroundMusic(path.c_str(), loop);
        return true;
    }
    if (entries.className == "VXComAudio") {
        // The effect is only preloaded, not played, and its stored loop flag is false.
        preloadEffect(path.c_str());
        return true;
    }
    // Any other class name fails, although the component's name has already been set.
    return false;
}

bool VXComAudio::isEnabled() const { return m_bEnabled; }

void VXComAudio::setEnabled(bool enabled) { m_bEnabled = enabled; }

void VXComAudio::preloadBackgroundMusic(const char* path) {
    SimpleAudioEngine::sharedEngine()->preloadBackgroundMusic(path);
    setFile(path);
    setLoop(false);
}

void VXComAudio::playBackgroundMusic(const char* path, bool loop) {
    SimpleAudioEngine::sharedEngine()->playBackgroundMusic(path, loop);
}

void VXComAudio::stopBackgroundMusic(bool releaseData) {
    SimpleAudioEngine::sharedEngine()->stopBackgroundMusic(releaseData);
}

void VXComAudio::preloadEffect(const char* path) {
    SimpleAudioEngine::sharedEngine()->preloadEffect(path);
    setFile(path);
    setLoop(false);
}

void VXComAudio::stopAllEffects() { SimpleAudioEngine::sharedEngine()->stopAllEffects(); }

// A null path clears the stored file.
void VXComAudio::setFile(const char* path) { m_strFilePath = path ? path : ""; }

void VXComAudio::setLoop(bool loop) { m_bLoop = loop; }

}  // namespace extension
}  // namespace vexa
