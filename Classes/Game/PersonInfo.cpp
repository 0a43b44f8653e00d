/*
 * Reads a character's six run attributes from saved integers, each scaled by a fixed divisor.
 */
#include "PersonInfo.h"

#include <cstdio>

#include "support/user_default/VXUserDefault.h"

namespace Structure {

namespace {
float attribute(int character, int index, float divisor) {
    char key[64];
    snprintf(key, sizeof key, "Pet%d_BaseAttribute_%d", character, index);
    return (float)vexa::VXUserDefault::sharedUserDefault()->getIntegerForKey(key) / divisor;
}
}  // namespace

PersonInfo::PersonInfo(int character)
    : magnetTime(attribute(character, 1, 10.0f)),
      flyGoldAppear(attribute(character, 2, 100.0f)),
      transfigurationTime(attribute(character, 3, 10.0f)),
      sprintTime(attribute(character, 4, 10.0f)),
      floatingLadderTime(attribute(character, 5, 10.0f)),
      pointsBonus(attribute(character, 6, 100.0f)) {}

}  // namespace Structure
