// The first scene of the game: a running hero over a black screen while the skeleton files load
// on the loader's thread, then the music and the effects are preloaded one file per tenth of a
// second behind a progress bar; the cover scene replaces it once every sound file is done.
#ifndef TAMBER_LOAD_LOADSCENE_H
#define TAMBER_LOAD_LOADSCENE_H

#include <vector>

#include "Public/BaseScene.h"

namespace vexa {
class VXProgressTimer;
class VXScene;
}  // namespace vexa

namespace Tamber {

class LoadScene : public BaseScene {
public:
    LoadScene();
    ~LoadScene() override;

    /** A new autoreleased scene holding the loading screen. */
    static vexa::VXScene* createScene();
    static LoadScene* create();

    bool init() override;
    /** Loads the sprite sheet and the hero, queues the skeleton files, starts the per-frame bar. */
    void onEnterTransitionDidFinish() override;
    /** Calls setResProgress. */
    void update(float dt) override;

    /** One queued skeleton file has been handled (the share is not read). */
    void loadArmatureData(float percent);
    /** 0.1 s ticks: one music file, then one effect, per tick. */
    void preLoadMusicTime(float dt);
    void preLoadSoundTime(float dt);
    /** Shows the share of sound files done; at 100 % stops and moves on to the cover. */
    void setResProgress();

    int getLoadedResNum() const { return mLoadedResNum; }
    int getTotalResNum() const { return mTotalResNum; }
    int getLoadedArmatureNum() const { return mLoadedArmatureNum; }
    int getArmatureNum() const { return mArmatureNum; }
    vexa::VXProgressTimer* getProgressTimer() const { return mProgressTimer; }
    const std::vector<const char*>& getMusicFiles() const { return mMusicVec; }
    const std::vector<const char*>& getSoundFiles() const { return mSoundVec; }
    const std::vector<const char*>& getArmatureFiles() const { return mArmatureVec; }

private:
    int mLoadedResNum;
    int mTotalResNum;
    unsigned int mMusicIndex;
    unsigned int mSoundIndex;
    vexa::VXProgressTimer* mProgressTimer;  // owned by the scene graph
    std::vector<const char*> mMusicVec;
    std::vector<const char*> mSoundVec;
    std::vector<const char*> mArmatureVec;
    int mArmatureNum;
    int mLoadedArmatureNum;
};

}  // namespace Tamber

#endif  // TAMBER_LOAD_LOADSCENE_H
