/*
 * Shows the pause overlay of a run: an invisible touch shield, a backdrop and a panel with
 * continue and leave buttons, all centred on (400, 240). Continue swaps the panel for a countdown
 * that starts at m_count and ticks once a second through scheduleResume; the last tick resumes the
 * parent's actions and the background music and removes the board. Leave clears the run state and
 * moves to a scene chosen by game mode. IsInCountDown turns true once continue is pressed and
 * stays so while the board lives.
 */
#include "Game/PauseBoard.h"

#include "vexa.h"
#include "SimpleAudioEngine.h"

#include "Game/Global.h"
#include "Game/MenuRoute.h"
#include "Game/RunEffects.h"
#include "Public/Tools.h"

using namespace vexa;

PauseBoard::PauseBoard()
    : m_count(3), m_countingDown(false), m_backdrop(nullptr), m_buttonMenu(nullptr),
      m_leaveItem(nullptr), m_continueItem(nullptr) {}

PauseBoard::~PauseBoard() {}

PauseBoard* PauseBoard::create() {
    PauseBoard* board = new PauseBoard();
    if (board->init()) {
        board->autorelease();
        return board;
    }
    delete board;
    return nullptr;
}

bool PauseBoard::init() {
    // The counter and flag are reset here as well as in the constructor, so every board starts its
    // countdown from 3.
    Tamber::Tools::Event_Statistical(static_cast<Enumerate::Statistical_Event>(6));
    m_count = 3;
    m_countingDown = false;
    if (!VXLayer::init()) return false;
    // Loads the pause UI frames into the shared cache; scheduleResume later looks up the resume
    // digit frames there by name.
    VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("map/plists/pauseUI.plist");

    // A huge invisible item swallows every touch so nothing under the board reacts.
    VXSprite* shieldImage = RunEffects::sprite("canSee.png");
    // The shield item has no target, so a touch it takes runs nothing.
    VXMenuItemSprite* shield = VXMenuItemSprite::create(shieldImage, nullptr, nullptr, nullptr);
    shield->setScale(1000);
    shield->setOpacity(0);
    VXMenu* shieldMenu = VXMenu::create(shield, nullptr);
    shieldMenu->setPosition(VXPoint(400, 240));
    addChild(shieldMenu);

    m_backdrop = RunEffects::sprite("canSee.png");
    m_backdrop->setAnchorPoint(VXPoint(0.5f, 0.5f));
    m_backdrop->setPosition(VXPoint(400, 240));
    m_backdrop->setScale(12);
    addChild(m_backdrop);

    VXSprite* panel = RunEffects::sprite("pauseBG.png");
    panel->setAnchorPoint(VXPoint(0.5f, 0.5f));
    // Tagged so startSchedule can remove the panel, together with the menu and both buttons inside
    // it, in one call.
    panel->setTag(kTagPanel);
    panel->setPosition(VXPoint(400, 240));
    addChild(panel);

    m_buttonMenu = VXMenu::create();
    m_buttonMenu->setPosition(VXPoint(0, 0));
    panel->addChild(m_buttonMenu);
    const VXSize& size = panel->getContentSize();
    m_continueItem = VXMenuItemSprite::create(RunEffects::sprite("goonGame.png"),
                                              RunEffects::sprite("goonGame.png"), this,
                                              menu_selector(PauseBoard::call_back));
    m_continueItem->setAnchorPoint(VXPoint(0.5f, 0.5f));
    m_continueItem->setTag(kTagContinue);
    // Both buttons sit at three quarters of the panel's width, continue at half its height and
    // leave at a quarter, in panel coordinates because the menu is at (0, 0) inside the panel.
    m_continueItem->setPosition(VXPoint(size.width * 3 / 4, size.height / 2));
    m_leaveItem = VXMenuItemSprite::create(RunEffects::sprite("restartGame.png"),
                                           RunEffects::sprite("restartGame.png"), this,
                                           menu_selector(PauseBoard::call_back));
    m_leaveItem->setAnchorPoint(VXPoint(0.5f, 0.5f));
    m_leaveItem->setTag(kTagLeave);
    m_leaveItem->setPosition(VXPoint(size.width * 3 / 4, size.height / 4));
    m_buttonMenu->addChild(m_continueItem);
    m_buttonMenu->addChild(m_leaveItem);

    // A very high z order draws the board over siblings with lower z order.
    setZOrder(99981);
    return true;
}

// Every press is counted and clicks; the tag tells the buttons apart, and any sender that is not
// the continue item, or no sender, takes the leave path.
void PauseBoard::call_back(VXObject* sender) {
    Tamber::Tools::Event_Statistical(static_cast<Enumerate::Statistical_Event>(8));
    Tamber::Tools::playSound("voice/sound/otherBtnSound.caf");
    VXNode* item = static_cast<VXNode*>(sender);
    if (item && item->getTag() == kTagContinue) {
        startSchedule();
        m_countingDown = true;
        return;
    }
    Tamber::Tools::Event_Statistical(static_cast<Enumerate::Statistical_Event>(7));
    Tamber::Tools::playMusic("voice/music/lotteryLoopMusic.caf", true);
    Global* global = Global::instance();
    // Leaving clears runState and picks the destination by game mode: 0 goes to the level map, 3
    // to the versus lobby and any other mode to the ready screen.
    global->runState = 0;
    switch (global->gameModel) {
        case 0: MenuRoute::replaceWith(MenuRoute::kLevelMap); break;
        case 3: MenuRoute::replaceWith(MenuRoute::kVersusLobby); break;
        default: MenuRoute::replaceWith(MenuRoute::kReady); break;
    }
}

void PauseBoard::startSchedule() {
    // Removing the panel also removes the menu and buttons inside it, so the pointers to them are
    // cleared at once.
    removeChildByTag(kTagPanel, true);
    m_buttonMenu = nullptr;
    m_continueItem = nullptr;
    m_leaveItem = nullptr;
    VXSprite* background = RunEffects::sprite("resumeBG.png");
    background->setPosition(VXPoint(400, 240));
    addChild(background);
    char frame[32];
    snprintf(frame, sizeof(frame), "resume%d.png", m_count);
    VXSprite* digit = RunEffects::sprite(frame);
    digit->setPosition(VXPoint(400, 240));
    // The digit is tagged so each tick swaps its frame instead of adding a sprite; with m_count 3
    // the first frame is resume3.png.
    addChild(digit, 0, kTagDigit);
    // Resumes only the board's own actions; the parent's actions are resumed on the last tick.
    VXDirector::sharedDirector()->getActionManager()->resumeTarget(this);
    schedule(schedule_selector(PauseBoard::scheduleResume), 1.0f);
}

// With m_count 3, the first tick shows resume2.png, the second resume1.png, and the third reaches
// 0, unschedules itself and resumes the run. A missing digit sprite or frame skips the swap but
// the countdown goes on.
void PauseBoard::scheduleResume(float) {
    m_count -= 1;
    if (m_count != 0) {
        char frame[32];
        snprintf(frame, sizeof(frame), "resume%d.png", m_count);
        VXSprite* digit = static_cast<VXSprite*>(getChildByTag(kTagDigit));
        VXSpriteFrame* next = VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
        if (digit && next) digit->setDisplayFrame(next);
        return;
    }
    unschedule(schedule_selector(PauseBoard::scheduleResume));
    if (VXNode* scene = getParent()) Tamber::Tools::ResumeAllActions(scene);
    VexaSound::SimpleAudioEngine::sharedEngine()->resumeBackgroundMusic();
    // Removal is queued as an action rather than done directly inside this scheduled callback.
    runAction(VXRemoveSelf::create(true));
}
