// A row of boards laid over the pits ahead when the runner's sprint ends.
#ifndef TAMBER_GAME_DANGBAN_H
#define TAMBER_GAME_DANGBAN_H

#include "base_nodes/VXNode.h"

class DangBan : public vexa::VXNode {
public:
    DangBan();
    virtual ~DangBan();

    static DangBan* create();
    virtual bool init();

    /** Adds a board of the named frame at y 15 and starts the once-a-second removal check. */
    void setSprite(const char* frameName);
    /** Removes the row once its screen x lies left of -800. */
    void removeSelf(float dt);
};

#endif  // TAMBER_GAME_DANGBAN_H
