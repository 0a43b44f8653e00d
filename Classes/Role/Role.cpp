/*
 * Builds one character sprite for the characters screen. `init` copies its style's row from the
 * skill table and the unlock prices, then reads saved progress from the preferences store under
 * keys that carry the style number. It then shows the cached frame "role<style>" and adds that
 * style's particle rows under a tagged holder node. Every frame, `update` shows the particles only
 * while the sprite has the front z order. The progress methods change the fields and write them to
 * the store at once. `key` formats into the one member buffer, so each returned pointer lasts only
 * until the next `key` call.
 */
#include "Role/Role.h"

#include <cstdio>

#include "particle_nodes/VXParticleSystemQuad.h"
#include "sprite_nodes/VXSpriteFrameCache.h"
#include "support/user_default/VXUserDefault.h"
#include "vexa.h"

#include "Public/Amounts.h"
#include "Public/Prefs.h"

using namespace vexa;

namespace Tamber {

namespace {

// `init` reads only the first `skillCount` entries of `skills` and `active`. In every row, only
// the first two skills are active.
struct SkillRow {
    int skillCount;
    int skills[6];
    bool active[6];
};

// Styles 1 to 5; their unlock prices are Amounts::kCharacterUnlock's.
const SkillRow kCharacterTable[5] = {
    {3, {8, 9, 6}, {true, true, false}},
    {3, {1, 7, 6}, {true, true, false}},
    {4, {5, 2, 1, 7}, {true, true, false, false}},
    {5, {0, 3, 9, 6, 2}, {true, true, false, false, false}},
    {6, {6, 4, 0, 4, 9, 8}, {true, true, false, false, false, false}},
};

// A row applies to a Role only when `style` equals the Role's style. Its offsets are measured from
// the sprite's content size, which is known once the frame is set.
struct ParticleRow {
    int style;
    const char* file;
    float dx;      // offset from the sprite's horizontal centre
    int yAnchor;   // 0 bottom, 1 middle, 2 top
    float dy;
    float scaleX;  // 0: left as created
    float scaleY;
};

// Every Role scans the whole table. Styles 1 to 5 have two to four rows each, and a style with no
// rows gets an empty holder.
const ParticleRow kParticles[] = {
    {1, "particle/juese-hobbelu-01_1.plist", 0, 0, 20, 0, 0},
    {1, "particle/juese-hobbelu-01_2.plist", 0, 0, 20, 0, 0},
    {2, "particle/juese-hobbelu-04_1.plist", -10, 0, 0, 0.8f, 0.8f},
    {2, "particle/juese-hobbelu-04_2.plist", -10, 2, -15, 0.8f, 0.8f},
    {2, "particle/juese-hobbelu-04_3.plist", -10, 2, -15, 0.8f, 0.8f},
    {3, "particle/juese-hobbelu-03_1.plist", 0, 0, 0, 0.7f, 1.1f},
    {3, "particle/juese-hobbelu-03_2.plist", 0, 0, 0, 0, 0.5f},
    {3, "particle/juese-hobbelu-03_3.plist", 0, 0, 0, 0.6f, 0.9f},
    {4, "particle/juese-hobbelu-05_1.plist", -17, 0, 0, 0.8f, 0.8f},
    {4, "particle/juese-hobbelu-05_2.plist", -17, 0, 0, 0, 0},
    {4, "particle/juese-hobbelu-05_3.plist", 0, 1, 0, 0.7f, 0.8f},
    {5, "particle/juese-hobbelu-02_1.plist", 0, 1, 0, 0.7f, 0.8f},
    {5, "particle/juese-hobbelu-02_2.plist", 0, 0, 0, 0, 0},
    {5, "particle/juese-hobbelu-02_3.plist", 0, 0, 0, 0.9f, 0.8f},
    {5, "particle/juese-hobbelu-02_4.plist", 0, 1, 0, 0.8f, 0.8f},
};

}  // namespace

// These values stand until `init` runs. `mAttributes()` and `mGrowths()` value-initialise to all
// zeros.
Role::Role()
    : mPersonStyle(Enumerate::kPlayerStyleHero), mActiveState(false), mUpgradeClasses(0), mUnLockClasses(0),
      mUnLockPrice(0), mUpgradePrice(0), mPersonLevel(0), mPersonMaxLevel(0), mRoleQuality(0), mAttributes(),
      mAppearCount(0), mRoleFightPercentage(0.0f), mGrowths() {
    mKeyBuffer[0] = '\0';
}

Role::~Role() {}

// On failure the object is deleted rather than autoreleased, so callers must check for null.
Role* Role::create(Enumerate::PlayerStyle style, VXPoint position, int quality) {
    Role* role = new Role();
    if (role->init(style, position, quality)) {
        role->autorelease();
        return role;
    }
    delete role;
    return nullptr;
}

// The result is truncated to the 40-byte buffer and is overwritten by the next `key` call, so pass
// it straight to the store. For example, "PetLevel_%d" with style 3 gives "PetLevel_3".
const char* Role::key(const char* format) {
    std::snprintf(mKeyBuffer, sizeof mKeyBuffer, format, static_cast<int>(mPersonStyle));
    return mKeyBuffer;
}

// The style fills the first %d and `index` fills the second. For example, "Pet%d_Attribute_%d"
// with style 2 and index 4 gives "Pet2_Attribute_4".
const char* Role::key(const char* format, int index) {
    std::snprintf(mKeyBuffer, sizeof mKeyBuffer, format, static_cast<int>(mPersonStyle), index);
    return mKeyBuffer;
}

// Below level 20 the price is gold at (level + 1) * 100, so level 7 costs 800. From level 20 it is
// diamonds at level - 10, so level 20 costs 10 and level 25 costs 15.
void Role::upgradePriceForLevel(int level, int* currency, int* price) {
    if (level < 20) {
        *currency = 0;
        *price = (level + 1) * 100;
    } else {
        *currency = 1;
        *price = level - 10;
    }
}

// This must run after every change to `mPersonLevel`, or the shown and charged price falls behind
// the level.
void Role::resetUpgradePrice() { upgradePriceForLevel(mPersonLevel, &mUpgradeClasses, &mUpgradePrice); }

bool Role::init(Enumerate::PlayerStyle style, VXPoint position, int quality) {
    if (!VXSprite::init()) return false;
    mPersonStyle = style;
    mRoleQuality = quality;
    mSkillStructList.clear();
    setAnchorPoint(VXPoint(0.5f, 0.0f));
    setPosition(position);

    // Styles outside 1..5 get no skills and keep an unlock price of 0 in gold.
    const int s = static_cast<int>(style);
    if (s >= 1 && s <= 5) {
        const SkillRow& row = kCharacterTable[s - 1];
        mUnLockPrice = Amounts::kCharacterUnlock[s - 1].price;
        mUnLockClasses = Amounts::kCharacterUnlock[s - 1].currency;
        for (int i = 0; i < row.skillCount; ++i) mSkillStructList.push_back(Structure::RoleSkill(row.skills[i], row.active[i]));
    }

    VXUserDefault* store = prefs();
    mActiveState = store->getBoolForKey(key("BuyPerson_%d"), false);
    mPersonLevel = store->getIntegerForKey(key("PetLevel_%d"), 0);
    // This runs after the level is read, because the price is derived from it.
    resetUpgradePrice();
    mPersonMaxLevel = store->getIntegerForKey(key("PetMaxLevel_%d"), 0);
    // Attribute k is read from "Pet<style>_Attribute_<k>" for k = 1..6. A missing key reads as 0.
    for (int k = 1; k <= 6; ++k) mAttributes[k - 1] = store->getIntegerForKey(key("Pet%d_Attribute_%d", k), 0);
    mAppearCount = store->getIntegerForKey(key("AppearCount%d"), 0);

    const int total = store->getIntegerForKey("TotalAppearCount", 0);
    // This is the share of all runs that used this character. For example, 3 of 12 gives 25.0. A
    // total of 0 gives 0 rather than dividing by zero.
    mRoleFightPercentage = total != 0 ? static_cast<float>(static_cast<double>(mAppearCount) / total * 100.0) : 0.0f;

    // There are five growth values, one for each of attributes 1 to 5. `upgradePerson` and
    // `oneKeyMaxPerson` add them.
    for (int k = 1; k <= 5; ++k) mGrowths[k - 1] = store->getIntegerForKey(key("Pet%d_Growth_%d", k), 0);

    // The frame must already be cached; without it the role shows no picture.
    std::snprintf(mKeyBuffer, sizeof mKeyBuffer, "role%d", s);
    // The frame name "role<style>" is formatted into `mKeyBuffer` just above. A missing frame is
    // only logged.
    VXSpriteFrame* frame = VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(mKeyBuffer);
    if (frame)
        setDisplayFrame(frame);
    else
        VXLog("Role: no sprite frame %s", mKeyBuffer);

    // Particles are added after the frame is set, because their positions use the content size.
    // `scheduleUpdate` then makes `update` run on every frame.
    addParticles();
    scheduleUpdate();
    return true;
}

// The holder is tagged so that `setParticleEnable` can find it. For a 100x200 sprite, the row {2,
// ..., -10, 2, -15} lands at x = 50 - 10 = 40 and y = 200 - 15 = 185.
void Role::addParticles() {
    VXNode* holder = VXNode::create();
    holder->setTag(kParticleNodeTag);
    addChild(holder);
    const VXSize size = getContentSize();
    for (const ParticleRow& row : kParticles) {
        if (row.style != static_cast<int>(mPersonStyle)) continue;
        VXParticleSystemQuad* particle = VXParticleSystemQuad::create(row.file);
        // A particle file that fails to load is skipped, and the remaining rows are still added.
        if (!particle) {
            VXLog("Role: particle file %s is not available", row.file);
            continue;
        }
        float y = row.dy;
        if (row.yAnchor == 1) y += size.height / 2;
        if (row.yAnchor == 2) y += size.height;
        particle->setPosition(size.width / 2 + row.dx, y);
        // A scale of 0 in the table means the created scale is kept.
        if (row.scaleX != 0) particle->setScaleX(row.scaleX);
        if (row.scaleY != 0) particle->setScaleY(row.scaleY);
        holder->addChild(particle);
    }
}

// The carousel gives z order `kFrontZOrder` to the front position only. This keeps the particles
// of every other character hidden.
void Role::update(float) { setParticleEnable(getZOrder() == kFrontZOrder); }

// Deliberately not passed on to the sprite: the particles need only their visibility.
void Role::onEnterTransitionDidFinish() { setParticleEnable(getZOrder() == kFrontZOrder); }

void Role::setParticleEnable(bool enable) {
    VXNode* holder = getChildByTag(kParticleNodeTag);
    if (holder) holder->setVisible(enable);
}

std::vector<int> Role::getPersonAttributes() const {
    // The result holds seven values: attributes 1 to 6, then the run count. `RoleScene` indexes
    // the first six by attribute.
    std::vector<int> values(mAttributes, mAttributes + 6);
    values.push_back(mAppearCount);
    return values;
}

// This only sets the flag and saves it. The caller is responsible for charging the price.
void Role::unLockPerson() {
    mActiveState = true;
    prefs()->setBoolForKey(key("BuyPerson_%d"), true);
}

// Each level raises one of attributes 1 to 5 in rotation and raises attribute 6 by 3. The turn is
// kept in "Pet<style>UpgradeIndex". With nothing saved (0), the first call grows no attribute and
// saves 1. The next call adds growth 1 to attribute 1 and saves 2, and so on. After 5 the saved
// turn wraps back to 1.
void Role::upgradePerson() {
    VXUserDefault* store = prefs();
    mPersonLevel += 1;
    resetUpgradePrice();
    store->setIntegerForKey(key("PetLevel_%d"), mPersonLevel);

    int index = store->getIntegerForKey(key("Pet%dUpgradeIndex"), 0);
    if (index >= 1 && index <= 5) {
        mAttributes[index - 1] += mGrowths[index - 1];
        store->setIntegerForKey(key("Pet%d_Attribute_%d", index), mAttributes[index - 1]);
    }
    mAttributes[5] += 3;
    store->setIntegerForKey(key("Pet%d_Attribute_%d", 6), mAttributes[5]);

    index += 1;
    if (index > 5) index = 1;
    store->setIntegerForKey(key("Pet%dUpgradeIndex"), index);
}

// This jumps straight to the maximum level without charging. Attribute k becomes base + growth *
// (max / 5): for example, max 30, growth 4 and base 10 give 34. Attribute 6 becomes base6 + 3 *
// max - 3. The results are both kept and written under the "Pet<style>_BaseAttribute_<k>" keys.
void Role::oneKeyMaxPerson() {
    VXUserDefault* store = prefs();
    mPersonLevel = mPersonMaxLevel;
    store->setIntegerForKey(key("PetLevel_%d"), mPersonLevel);

    const int steps = mPersonMaxLevel / 5;
    for (int k = 1; k <= 5; ++k) {
        const int base = store->getIntegerForKey(key("Pet%d_BaseAttribute_%d", k), 0);
        mAttributes[k - 1] = base + mGrowths[k - 1] * steps;
        store->setIntegerForKey(key("Pet%d_BaseAttribute_%d", k), mAttributes[k - 1]);
    }
    const int base6 = store->getIntegerForKey(key("Pet%d_BaseAttribute_%d", 6), 0);
    mAttributes[5] = base6 + 3 * mPersonMaxLevel - 3;
    store->setIntegerForKey(key("Pet%d_BaseAttribute_%d", 6), mAttributes[5]);
}

}  // namespace Tamber
