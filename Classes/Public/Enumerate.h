// The game's plain enumerations, shared by the start-up code, the run and the menu screens.
// Values are fixed: they are stored in saved keys, used as widget tags and compared as integers.
#ifndef TAMBER_PUBLIC_ENUMERATE_H
#define TAMBER_PUBLIC_ENUMERATE_H

namespace Enumerate {

/** The mode of a run. */
enum GameModel {
    kGameModelLevel = 0,     // level (mission) mode
    kGameModelAdvance = 1,   // attack maps and boss
    kGameModelStandard = 2,  // endless
    kGameModelWorld = 3,     // versus
};

/** The five playable characters counted from 1 (saved keys and SelectPerson use this). */
enum PlayerStyle {
    kPlayerStyleHero = 1,
    kPlayerStyleTobbeck = 2,
    kPlayerStyleLunt = 3,
    kPlayerStyleMerrow = 4,
    kPlayerStyleVorrimax = 5,
};

/** The same characters counted from 0 (PlayerStyle - 1); selects the runner's armature. */
enum PlayerType {
    kPlayerTypeHero = 0,
    kPlayerTypeTobbeck = 1,
    kPlayerTypeLunt = 2,
    kPlayerTypeMerrow = 3,
    kPlayerTypeVorrimax = 4,
};

/** Outcome of a versus run. */
enum PKResultType {
    kPKResultRunning = 0,  // the opponent is still running
    kPKResultWon = 1,
    kPKResultLost = 2,
};

/** The shop's tabs and the currency of a versus stake. */
enum GoodsClasses {
    kGoodsLives = 1,
    kGoodsGold = 2,
    kGoodsDiamonds = 3,
};

/** What a shop box is paid with. */
enum CostClasses {
    kCostDiamonds = 1,
};

/** The pets; 1 is owned from the start, 2 and 3 are bought for diamonds. */
enum PetType {
    kPetType1 = 1,
    kPetType2 = 2,
    kPetType3 = 3,
};

/** The pet pictures of the pets screen's bought-pet panel (same numbering as PetType). */
enum PetStyle {
    kPetStyle1 = 1,
    kPetStyle2 = 2,
    kPetStyle3 = 3,
    kPetStyleBought2 = 19,  // the bought-pet picture of pet 2 ("showPet19")
    kPetStyleBought3 = 20,  // and of pet 3 ("showPet20")
};

/** Run props kept between runs; each is also the name of its saved count. */
enum PropsType {
    kPropsShield = 1,       // "Sheild"
    kPropsSprint = 2,       // "Sprilt"
    kPropsRevive = 3,       // "DeadChange"
    kPropsDeadSprint = 4,   // "DeadSprilt"
};

/** Character skills 0 to 9; a character has two. */
enum PersonSkill {
    kPersonSkill0 = 0,
    kPersonSkill1,
    kPersonSkill2,
    kPersonSkill3,
    kPersonSkill4,
    kPersonSkill5,
    kPersonSkill6,
    kPersonSkill7,
    kPersonSkill8,
    kPersonSkill9,
};

/** Pet skills 0 to 5, two for each fighting pet (pet 1: 0, 1; pet 2: 2, 3; pet 3: 4, 5). */
enum PetSkill {
    kPetSkill0 = 0,
    kPetSkill1,
    kPetSkill2,
    kPetSkill3,
    kPetSkill4,
    kPetSkill5,
};

/** The run scene's pass type. */
enum GamnePassType {
    kGamePassCompleted = 0,  // the level task is completed
    kGamePassRunning = 1,    // a run is under way
};

/** Menu screens on the back stack Tamber::Tools::mSceneTagVec. */
enum ScreenIndex {
    kScreenCover = 1,
    kScreenLoading = 2,
    kScreenMatching = 3,
    kScreenRole = 4,
    kScreenMode = 5,
    kScreenPet = 6,
    kScreenReady = 7,
    kScreenLevel = 8,
    kScreenWorld = 9,
    kScreen10 = 10,  // set by no screen
    kScreenLottery = 11,
    kScreen12 = 12,  // set by no screen
    kScreenNone = 13,
};

/** Tags of the menus' and windows' buttons. */
enum ButtonTag {
    kButtonAbout = 108,
    kButtonConfirm = 109,
    kButtonClose = 110,
    kButtonBack = 111,
    kButtonSettings = 112,
    kButtonHeaderLives = 113,
    kButtonHeaderGold = 114,
    kButtonShield = 145,
    kButtonSprint = 146,
    kButtonRevive = 147,
    kButtonDeadSprint = 148,
    kButtonShopBox1 = 151,
    kButtonShopBox2 = 152,
    kButtonShopBox3 = 153,
    kButtonShopBox4 = 154,
    kButtonStake1 = 159,
    kButtonStake2 = 160,
    kButtonStake3 = 161,
    kButtonStake4 = 162,
    kButtonPKResults = 163,
    kButtonReceive = 164,
    kButtonPKResultRow = 165,
};

/** The pets screen's card looks: 2 × ownership (0 not owned, 1 owned, 2 fighting) + focus. */
enum PetButtonStyle {
    kPetCardNotOwned = 0,
    kPetCardNotOwnedFocus = 1,
    kPetCardOwned = 2,
    kPetCardOwnedFocus = 3,
    kPetCardFighting = 4,
    kPetCardFightingFocus = 5,
};

/** The button an info panel of the pets screen shows. */
enum InfoBtnClasses {
    kInfoBtnBuy = 0,
    kInfoBtnSelect = 1,
    kInfoBtnUnSelect = 2,
    kInfoBtnNone = 3,
};

/** Background and road theme of a run. */
enum BackGroundIndex {
    kBackGround0 = 0,
    kBackGround1,
    kBackGround2,
    kBackGround3,
    kBackGround4,
};

/** Index of a shop pack; handed to the rewarded-video entry, which ignores it. */
enum PricingPoint {
    kPricingPoint0 = 0,
    kPricingPointMax = 0x7fffffff,
};

/** Codes handed to the statistics hooks of Tamber::Tools, which ignore them. Named where the
 *  calling screen is known; other codes are passed as plain numbers. */
enum Statistical_Event {
    kStatBackKey = 0,
    kStatExitConfirmed = 1,
    kStatLevelChosen = 3,
    kStatGuideStart = 9,
    kStatGuideEnd = 10,
    kStatLevelMapShown = 11,
    kStatLevelMapLeft = 12,
    kStatShopShown = 13,
    kStatEventMax = 0x7fffffff,
};

enum Statistical_VirtualGoods {
    kStatGoodsLives = 0,
    kStatGoodsGold = 1,
    kStatGoodsMax = 0x7fffffff,
};

enum Statistical_Real_Consumption {
    kStatRealMax = 0x7fffffff,
};

enum Statistical_Props_Consumption {
    kStatPropsMax = 0x7fffffff,
};

}  // namespace Enumerate

/** Kinds of advertisement for showAd. */
enum AdType {
    kAdBanner = 0,
    kAdInterstitial = 1,
    kAdOfferWall = 2,
};

#endif  // TAMBER_PUBLIC_ENUMERATE_H
