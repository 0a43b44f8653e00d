// The coin shower after a death: forty coins fly up and rest until a revive turns them into
// bonus points.
#ifndef TAMBER_GAME_DIEPOINTS_H
#define TAMBER_GAME_DIEPOINTS_H

#include "base_nodes/VXNode.h"

namespace vexa {
class VXCallFunc;
}

class DiePoints : public vexa::VXNode {
public:
    enum { kTagCoinSprite = 4562 };

    DiePoints();
    virtual ~DiePoints();

    static DiePoints* create();
    virtual bool init();

    /** All forty coins have been launched. */
    bool createOver() const { return m_launchOver; }
    int getCoinsLeft() const { return m_coinsLeft; }
    /** Keeps `callback` and converts the coins 0.03 s later, running it once per coin. */
    void Reserve(vexa::VXCallFunc* callback);

    virtual void cleanup();

    void createFlyGolds(float dt);
    void changeToScroe(float dt);
    void removeSelf(float dt);

private:
    int m_coinsLeft;
    float m_margin;
    bool m_launchOver;
    vexa::VXCallFunc* m_callback;
};

#endif  // TAMBER_GAME_DIEPOINTS_H
