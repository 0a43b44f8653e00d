/*
 * Serves as the audio front the game calls. Each call forwards to the VSSimpleAudioEngine
 * singleton, first turning file names into full paths through the engine's file lookup. The front
 * keeps no state of its own beyond its single instance.
 */
#include "SimpleAudioEngine.h"

#include <string>
#include <typeinfo>

#include "VSSimpleAudioEngine.h"
#include "foundation/VXTypeInfo.h"
#include "platform/VXFileUtils.h"

namespace VexaSound {

namespace {

std::string fullPath(const char* name) {
    // A null name becomes "", so the lookup never receives a null pointer.
    return vexa::VXFileUtils::sharedFileUtils()->fullPathForFilename(name ? name : "");
}

}  // namespace

SimpleAudioEngine* SimpleAudioEngine::sharedEngine() {
    // Created on first call under the language's guarantee for function-local statics, and never
    // deleted.
    static SimpleAudioEngine* s_front = new SimpleAudioEngine();
    return s_front;
}

void SimpleAudioEngine::preloadBackgroundMusic(const char* pszFilePath) {
    VSSimpleAudioEngine::sharedEngine()->preloadBackgroundMusic(fullPath(pszFilePath));
}

void SimpleAudioEngine::playBackgroundMusic(const char* pszFilePath, bool bLoop) {
    VSSimpleAudioEngine::sharedEngine()->playBackgroundMusic(fullPath(pszFilePath), bLoop);
}

// The flag is ignored; stopping is the same either way.
void SimpleAudioEngine::stopBackgroundMusic(bool) { VSSimpleAudioEngine::sharedEngine()->stopBackgroundMusic(); }

void SimpleAudioEngine::pauseBackgroundMusic() { VSSimpleAudioEngine::sharedEngine()->pauseBackgroundMusic(); }

void SimpleAudioEngine::resumeBackgroundMusic() { VSSimpleAudioEngine::sharedEngine()->resumeBackgroundMusic(); }

unsigned int SimpleAudioEngine::playEffect(const char* pszFilePath, bool bLoop) {
    return VSSimpleAudioEngine::sharedEngine()->playEffect(fullPath(pszFilePath), bLoop);
}

void SimpleAudioEngine::preloadEffect(const char* pszFilePath) {
    VSSimpleAudioEngine::sharedEngine()->preloadEffect(fullPath(pszFilePath));
}

void SimpleAudioEngine::stopAllEffects() { VSSimpleAudioEngine::sharedEngine()->stopAllEffects(); }

int64_t SimpleAudioEngine::getClassTypeInfo() {
    // Hashes the compiler's type name for this class and casts the result to the 64-bit return
    // type.
    return static_cast<int64_t>(vexa::vxTypeNameHash(typeid(SimpleAudioEngine).name()));
}

}  // namespace VexaSound
