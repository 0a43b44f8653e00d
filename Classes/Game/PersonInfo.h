// The selected character's six run attributes, read from the saved state at the start of a run.
#ifndef TAMBER_GAME_PERSONINFO_H
#define TAMBER_GAME_PERSONINFO_H

namespace Structure {

struct PersonInfo {
    float magnetTime;
    float flyGoldAppear;
    float transfigurationTime;
    float sprintTime;
    float floatingLadderTime;
    float pointsBonus;

    /** Sets nothing; filled by copying. */
    PersonInfo() {}
    /** Reads "Pet%d_BaseAttribute_1" to "_6" of character n (1 to 5); a missing key reads 0. */
    explicit PersonInfo(int character);
};

}  // namespace Structure

#endif  // TAMBER_GAME_PERSONINFO_H
