// One playable character on the characters screen: its picture and particle effects, its fixed
// table row (unlock price, skills) and its saved progress. Progress changes are written to the
// preferences store at once.
#ifndef TAMBER_ROLE_ROLE_H
#define TAMBER_ROLE_ROLE_H

#include <vector>

#include "Public/Enumerate.h"
#include "Public/Structure.h"
#include "sprite_nodes/VXSprite.h"

namespace Tamber {

class Role : public vexa::VXSprite {
public:
    /** Tag of the child node holding the particle effects. */
    static const int kParticleNodeTag = 10086;
    /** Z order the characters screen gives the character in front. */
    static const int kFrontZOrder = 5;

    Role();
    virtual ~Role();

    /** Autoreleased; null when init fails. */
    static Role* create(Enumerate::PlayerStyle style, vexa::VXPoint position, int quality);

    virtual void update(float dt);
    virtual void onEnterTransitionDidFinish();
    virtual bool init(Enumerate::PlayerStyle style, vexa::VXPoint position, int quality);

    /** Shows or hides the particle node; nothing when there is none. */
    void setParticleEnable(bool enable);

    Enumerate::PlayerStyle getPersonStyle() const { return mPersonStyle; }
    bool getActiveState() const { return mActiveState; }
    int getUpgradeClasses() const { return mUpgradeClasses; }
    int getUnLockClasses() const { return mUnLockClasses; }
    int getUnLockPrice() const { return mUnLockPrice; }
    int getUpgradePrice() const { return mUpgradePrice; }
    int getPersonLevel() const { return mPersonLevel; }
    int getPersonMaxLevel() const { return mPersonMaxLevel; }
    int getRoleQuality() const { return mRoleQuality; }
    float getRoleFightPercentage() const { return mRoleFightPercentage; }
    std::vector<Structure::RoleSkill> getSkillStructList() const { return mSkillStructList; }
    /** Attributes 1 to 6, then the number of runs started with this character. */
    std::vector<int> getPersonAttributes() const;

    // Progress; none of them checks a price, a balance or the maximum level.
    void unLockPerson();
    void upgradePerson();
    void oneKeyMaxPerson();

    /** The upgrade price rule: fills currency (0 gold, 1 diamonds) and price of the upgrade
     *  from `level`. */
    static void upgradePriceForLevel(int level, int* currency, int* price);

private:
    const char* key(const char* format);
    const char* key(const char* format, int index);
    void addParticles();
    void resetUpgradePrice();

    char mKeyBuffer[40];
    Enumerate::PlayerStyle mPersonStyle;
    bool mActiveState;
    int mUpgradeClasses;
    int mUnLockClasses;
    int mUnLockPrice;
    int mUpgradePrice;
    int mPersonLevel;
    int mPersonMaxLevel;
    int mRoleQuality;
    int mAttributes[6];
    int mAppearCount;
    float mRoleFightPercentage;
    std::vector<Structure::RoleSkill> mSkillStructList;
    int mGrowths[5];
};

}  // namespace Tamber

#endif  // TAMBER_ROLE_ROLE_H
