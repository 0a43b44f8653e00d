/*
 * Runs the start-up loading screen: a black backdrop, a text image and a frame holding a
 * left-to-right bar. When the entry transition ends, it loads a texture atlas and one hero
 * skeleton at once, then asks for twenty skeleton files asynchronously. loadArmatureData counts
 * their answers; after the last one, preLoadMusicTime and then preLoadSoundTime each preload one
 * file every 0.1 s. update redraws the bar each frame from the music and sound count alone, and at
 * 100 % hands over to the cover scene.
 */
#include "Load/LoadScene.h"

#include "SimpleAudioEngine.h"
#include "VexaExtensions.h"
#include "vexa.h"

#include "Cover/CoverScene.h"

using namespace vexa;
using namespace vexa::extension;

namespace Tamber {

namespace {

// Twenty skeleton files; each answers loadArmatureData once, so their count is the number of
// answers awaited.
const char* const kArmatureFiles[] = {
    "armature/leveup.ExportJson",       "armature/goumaidaojutexiao.ExportJson",
    "map/pets/cwyang.ExportJson",       "map/pets/cwemo.ExportJson",
    "map/pets/cwshi.ExportJson",        "map/pets/cwhuli.ExportJson",
    "map/player/lunt.ExportJson",       "map/player/vorrimax.ExportJson",
    "map/player/merrow.ExportJson",     "map/player/tobbeck.ExportJson",
    "map/player/bdqor.ExportJson",      "map/player/vrxbd.ExportJson",
    "map/player/bdmrw.ExportJson",      "map/player/tbkbd.ExportJson",
    "map/player/luntbd.ExportJson",     "map/Arms/citie.ExportJson",
    "map/Effects/qitiaotexiao.ExportJson", "map/Arms/hudun.ExportJson",
    "map/Effects/bianshentexiao.ExportJson", "map/Arms/fly.ExportJson",
};

const char* const kMusicFiles[] = {
    "voice/music/modeLoopMusic.caf",      "voice/music/lotteryLoopMusic.caf", "voice/music/levelModeBgMusic.caf",
    "voice/music/normalModeBgMusic.caf", "voice/music/challengeMode.caf",
};

const char* const kSoundFiles[] = {
    "voice/sound/returnBtnSound.caf",
    "voice/sound/modeBtnSound.caf",
    "voice/sound/triggerShopBtnSound.caf",
    "voice/sound/sound_1.caf",
    "voice/sound/levelStartBtnSound.caf",
    "voice/sound/roleupgradeSuccessSound.caf",
    "voice/sound/selectPetBtnSound.caf",
    "voice/sound/buyPropsBtnSound2.caf",
    "voice/sound/buyPropsBtnSound1.caf",
    "voice/sound/startGameBtn.caf",
    "voice/sound/obtain.caf",
    "voice/sound/HitBubblesSound.caf",
    "voice/sound/HitSprintSound.caf",
    "voice/sound/HitPotionSound.caf",
    "voice/sound/HitMagnetSound.caf",
    "voice/sound/HitShieldSound.caf",
    "voice/sound/star1.caf",
    "voice/sound/star2.caf",
    "voice/sound/star3.caf",
    "voice/sound/r_get_star_01.caf",
    "voice/sound/r_get_star_02.caf",
    "voice/sound/r_get_star_05.caf",
    "voice/sound/relive.caf",
    "voice/sound/PKResult.caf",
    "voice/sound/BossDead.caf",
    "voice/sound/CompleteTask.caf",
    "voice/sound/Perfect.caf",
    "voice/sound/PlayerDead.caf",
    "voice/sound/CongratulationsGetOneThing.caf",
    "voice/sound/Kestrelon.caf",
    "voice/sound/Tobbeck.caf",
    "voice/sound/Lunt.caf",
    "voice/sound/Merrow.caf",
    "voice/sound/Vantorque.caf",
    "voice/sound/Sound_Speak1_1.caf",
    "voice/sound/Sound_Speak1_2.caf",
    "voice/sound/Sound_Speak2_1.caf",
    "voice/sound/Sound_Speak2_2.caf",
    "voice/sound/Sound_Speak3_1.caf",
    "voice/sound/Sound_Speak3_2.caf",
    "voice/sound/Sound_Speak4_1.caf",
    "voice/sound/Sound_Speak4_2.caf",
    "voice/sound/Sound_Speak5_1.caf",
    "voice/sound/Sound_Speak5_2.caf",
    "voice/sound/settlementFaild.caf",
    "voice/sound/settlementWin.caf",
    "voice/sound/Spring.caf",
    "voice/sound/fallDown.caf",
    "voice/sound/JumpOne.caf",
    "voice/sound/JumpSecond.caf",
    "voice/sound/TreadDown.caf",
    "voice/sound/eatFlyGold.caf",
};

/** The image as a sprite; an empty sprite (with a log line) when the file does not load, so the
 *  screen keeps its shape without its pictures. */
VXSprite* spriteOrEmpty(const char* file) {
    VXSprite* sprite = VXSprite::create(file);
    if (!sprite) {
        VXLog("LoadScene: image \"%s\" is missing", file);
        // The empty sprite can still be positioned and parented, so the callers below use the
        // result without a null check.
        sprite = VXSprite::create();
    }
    return sprite;
}

// Only logs: the preload calls go ahead for a file that is not found.
void logIfMissing(const char* file) {
    VXFileUtils* files = VXFileUtils::sharedFileUtils();
    if (!files->isFileExist(files->fullPathForFilename(file))) VXLog("LoadScene: sound \"%s\" is missing", file);
}

}  // namespace

LoadScene::LoadScene()
    : mLoadedResNum(0),
      mTotalResNum(0),
      mMusicIndex(0),
      mSoundIndex(0),
      mProgressTimer(nullptr),
      mArmatureNum(0),
      mLoadedArmatureNum(0) {}

LoadScene::~LoadScene() {}

LoadScene* LoadScene::create() { return created(new LoadScene()); }

VXScene* LoadScene::createScene() { return sceneOf(create()); }

bool LoadScene::init() {
    if (!BaseScene::init()) return false;
    mScreenIndex = Enumerate::kScreenLoading;
    SetSceneIndexToVector();

    mArmatureVec.assign(std::begin(kArmatureFiles), std::end(kArmatureFiles));
    // Taken from the copied list, so loadArmatureData waits for exactly as many answers as
    // requests are made.
    mArmatureNum = static_cast<int>(mArmatureVec.size());
    mLoadedArmatureNum = 0;

    mLoadedResNum = 0;
    mMusicIndex = 0;
    mSoundIndex = 0;
    mMusicVec.assign(std::begin(kMusicFiles), std::end(kMusicFiles));
    mSoundVec.assign(std::begin(kSoundFiles), std::end(kSoundFiles));
    // Skeletons are not counted: the bar stays at 0 until the last skeleton answers, then rises
    // 100/57 ≈ 1.75 % per file. After the five music files it shows about 8.8 %.
    mTotalResNum = static_cast<int>(mMusicVec.size() + mSoundVec.size());

    const VXSize win = VXDirector::sharedDirector()->getWinSize();
    VXLayerColor* black = VXLayerColor::create(vxc4(0, 0, 0, 255), win.width, win.height);
    if (black) {
        black->setPosition(VXPoint(win.width / 2, win.height / 2));
        addChild(black, 0);
    }

    VXSprite* text = spriteOrEmpty("loadingText.png");
    text->setPosition(VXPoint(win.width / 2, 180));
    addChild(text, 1);

    VXSprite* frame = spriteOrEmpty("load1.png");
    frame->setPosition(VXPoint(win.width / 2, 220));
    addChild(frame, 1);

    // load2.png is the bar's fill; spriteOrEmpty gives an empty fill rather than null when it is
    // missing.
    mProgressTimer = VXProgressTimer::create(spriteOrEmpty("load2.png"));
    if (mProgressTimer) {
        mProgressTimer->setType(kVXProgressTimerTypeBar);
        // A midpoint at the left edge and a change rate along x only make the bar grow from left
        // to right at full height.
        mProgressTimer->setMidpoint(VXPoint(0, 0.5f));
        mProgressTimer->setBarChangeRate(VXPoint(1, 0));
        mProgressTimer->setPercentage(0);
        const VXSize frameSize = frame->getContentSize();
        // As the frame's child, centred in it, the fill sits inside the frame image.
        mProgressTimer->setPosition(VXPoint(frameSize.width / 2, frameSize.height / 2 + 0.5f));
        frame->addChild(mProgressTimer);
    }
    return true;
}

void LoadScene::onEnterTransitionDidFinish() {
    BaseScene::onEnterTransitionDidFinish();
    VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("Textures/Textures_1.plist");

    VXArmatureDataManager* armatures = VXArmatureDataManager::sharedArmatureDataManager();
    // The hero's skeleton is read synchronously, unlike the list below, so qordz1 can be built a
    // few lines later in this same call.
    armatures->addArmatureFileInfo("map/player/qordz10.png", "map/player/qordz10.plist",
                                   "map/player/qordz1.ExportJson");
    // Every file answers once, also a missing one; a file read before answers at once.
    for (const char* file : mArmatureVec)
        armatures->addArmatureFileInfoAsync(file, this, schedule_selector(LoadScene::loadArmatureData));

    const VXSize win = VXDirector::sharedDirector()->getWinSize();
    VXArmature* hero = VXArmature::create("qordz1");
    if (hero) {
        hero->setScale(0.8f);
        hero->getAnimation()->playWithIndex(0, -1, -1, -1, 10000);
        hero->setPosition(VXPoint(win.width / 2, 230));
        addChild(hero, 0);
    } else {
        // Loading continues without the hero.
        VXLog("LoadScene: the hero's skeleton \"qordz1\" is not loaded");
    }
    // update starts only now, after the requests above have been made.
    scheduleUpdate();
}

void LoadScene::loadArmatureData(float) {
    ++mLoadedArmatureNum;
    // The loader keeps the scene alive until its last answer; one that is gone loads nothing more.
    if (mLoadedArmatureNum == mArmatureNum && isRunning())
        schedule(schedule_selector(LoadScene::preLoadMusicTime), 0.1f);
}

void LoadScene::preLoadMusicTime(float) {
    // One file per 0.1 s tick spreads the preloads out, so the bar can move between them;
    // mLoadedResNum counts each file for the bar.
    if (mMusicIndex < mMusicVec.size()) {
        const char* file = mMusicVec[mMusicIndex];
        logIfMissing(file);
        VexaSound::SimpleAudioEngine::sharedEngine()->preloadBackgroundMusic(file);
        ++mMusicIndex;
        ++mLoadedResNum;
    }
    // Checked after the load in the same tick, so the fifth file's tick already hands over to the
    // sounds; an empty list hands over on the first tick without loading.
    if (mMusicIndex >= mMusicVec.size()) {
        unschedule(schedule_selector(LoadScene::preLoadMusicTime));
        schedule(schedule_selector(LoadScene::preLoadSoundTime), 0.1f);
    }
}

void LoadScene::preLoadSoundTime(float) {
    if (mSoundIndex < mSoundVec.size()) {
        const char* file = mSoundVec[mSoundIndex];
        logIfMissing(file);
        VexaSound::SimpleAudioEngine::sharedEngine()->preloadEffect(file);
        ++mSoundIndex;
        ++mLoadedResNum;
    }
    // After the 52nd effect, mLoadedResNum equals mTotalResNum and the next update ends the
    // screen.
    if (mSoundIndex >= mSoundVec.size()) unschedule(schedule_selector(LoadScene::preLoadSoundTime));
}

void LoadScene::update(float) { setResProgress(); }

void LoadScene::setResProgress() {
    const float percent =
        mTotalResNum > 0 ? static_cast<float>(mLoadedResNum) / static_cast<float>(mTotalResNum) * 100.0f : 100.0f;
    if (mProgressTimer) mProgressTimer->setPercentage(percent);
    if (percent >= 100.0f) {
        // update stops first, so the cover scene is built and shown once.
        unscheduleUpdate();
        VXScene* cover = CoverScene::createScene();
        if (cover)
            VXDirector::sharedDirector()->replaceScene(cover);
        else
            VXLog("LoadScene: the cover scene could not be built");
    }
}

}  // namespace Tamber
