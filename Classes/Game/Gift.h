// Everything the runner collects: coins, candies, the gem, power-up items, flying gold, gift
// boxes, relay items and the lollipop.
#ifndef TAMBER_GAME_GIFT_H
#define TAMBER_GAME_GIFT_H

#include "sprite_nodes/VXSprite.h"

/**
 * A sprite that tests itself against the runner every frame. Its node tag is its pickup code,
 * which `beEat` dispatches on. Gifts on a segment's item batch (tag 3) are pulled by the magnet
 * and turned into gold by the gold state; flying gifts live on the world layer.
 */
class Gift : public vexa::VXSprite {
public:
    Gift();
    virtual ~Gift();

    static Gift* create(int kind);
    virtual bool init(int kind);
    /** The sprite's own file loading, then the per-frame step. Unused by the run. */
    virtual bool initWithFile(const char* file);

    /** Starts the flight of a flying gift (sway, dash, drift, bob). */
    void flyGodRunAction();
    /** The end of the dash: the pet may catch the gift from now on. */
    void callBack();
    virtual void update(float dt);
    /** In world coordinates. */
    vexa::VXRect getRect();
    /** The pickup: sparkle, grant, removal. */
    void beEat();
    /** 0 the bonus banner, 1 the lollipop banner. */
    void addScoreShow(int n);

    int getKind() const { return m_kind; }
    int getValue() const { return m_value; }
    bool getIsAttracted() const { return m_isAttracted; }
    bool getIsFlightDone() const { return m_isFlightDone; }

private:
    /** x + segment x + world node x, truncated; meaningful for gifts on a segment. */
    int layerX();
    vexa::VXNode* segment();

    bool m_isAttracted;
    vexa::VXPoint m_lastRunnerPos;
    int m_value;
    int m_kind;
    bool m_isFlightDone;
};

#endif  // TAMBER_GAME_GIFT_H
