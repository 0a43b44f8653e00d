// The advance mode's boss: throws fires during the gold stretch and is beaten by 61 hits.
#ifndef TAMBER_GAME_BOSS_H
#define TAMBER_GAME_BOSS_H

#include "base_nodes/VXNode.h"

class Boss : public vexa::VXNode {
public:
    Boss();
    virtual ~Boss();

    static Boss* create();
    virtual bool init();

    /** Idle movement at (600, 100), hits and defeat reset. */
    void stay();
    void StartBossAtt(bool on);
    /** One volley of one to three fires. */
    void BossAttack(float dt);
    /** One hit from the runner's attack. */
    void hurt();
    /** Movement listener: type 0 start, 1 complete, 2 loop complete. */
    void armatureCallBack(vexa::VXNode* armature, int type, const char* name);

    bool isDefeated() const { return m_isDefeated; }
    int getHits() const { return m_hits; }

private:
    bool m_isDefeated;
    int m_hits;
    vexa::VXNode* m_armature;  // a skeletal armature, or null
};

#endif  // TAMBER_GAME_BOSS_H
