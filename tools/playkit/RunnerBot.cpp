/*
 * Plays the run by simulating it ahead: each frame it attacks what is inside the runner's attack
 * reach, holds the slide while a gate or a low fire is close, and otherwise plays the runner
 * forward against a snapshot of the world to decide whether to jump now. frame() also counts
 * deaths and revives and taps the free revive when m_reviving is set; it ends by stepping the
 * driver one frame, except when it returns early after an alert or revive tap. m_attackShown is
 * set in frame() before playForward() reads it through readWorld(). playUntil() calls frame()
 * until a condition holds.
 */
#include "RunnerBot.h"

#include <cmath>
#include <string>
#include <vector>

#include "Game/GameLayer.h"
#include "Game/GameScene.h"
#include "Game/Player.h"
#include "Game/RunObjects.h"
#include "GameDriver.h"
#include "VXDirector.h"
#include "foundation/VXArray.h"

using namespace vexa;

namespace playkit {

namespace {

const int kGateTag = 586564;

template <class T, class F>
void each(VXArray* list, F f) {
    for (unsigned int i = 0; list && i < list->count(); ++i) f(static_cast<T*>(list->objectAtIndex(i)));
}

/** What the forward play needs of the world, read once per decision. */
struct World {
    std::vector<VXRect> ground;  // standing rectangles
    std::vector<VXRect> walls;   // blocking rectangles
    std::vector<VXRect> lowBoxes;
    std::vector<VXRect> hazards;  // creatures that hurt on touch and are not attacked
    std::vector<VXRect> fires;    // moving 0.7 scroll steps a frame towards the runner
};

// Gates always count as walls; creatures and fires count as hazards only when the attack button is
// not shown. Low boxes are kept apart because they block only from in front.
World readWorld(GameLayer* layer, bool attacking) {
    World w;
    w.ground = layer->rectVectorRef();
    w.walls = layer->moveRectVectorRef();
    each<Enemy>(pEnemyArray, [&](Enemy* e) {
        if (e->isInDie()) return;
        if (e->getTag() == kGateTag)
            w.walls.push_back(e->getMoveRect());
        else if (!attacking)
            w.hazards.push_back(e->getRect());
    });
    if (!attacking) each<Fire>(pFireArray, [&](Fire* f) {
        if (!f->isDying()) w.fires.push_back(f->getRect());
    });
    each<UpBox>(pUpBoxArray, [&](UpBox* b) { w.walls.push_back(b->getMoveRect()); });
    each<UpBoxLow>(pUpBoxLowArray, [&](UpBoxLow* b) { w.lowBoxes.push_back(b->getMoveRect()); });
    for (VXArray* list : {pOtherEnemyArray1, pOtherEnemyArray2}) {
        each<OtherEnemy>(list, [&](OtherEnemy* e) {
            if (!e->isInDie()) w.hazards.push_back(e->getRect());
        });
    }
    return w;
}

}  // namespace

RunnerBot::Outcome RunnerBot::playForward(int first, int second) const {
    Outcome out;
    GameLayer* layer = GameScene::shareGameLayer();
    Player* runner = Player::sharePlayer();
    if (!layer || !runner || !layer->getMap()) return out;
    static thread_local World world;
    // Read again on every call, so each of the up to 92 plays in one frame sees the same world.
    world = readWorld(layer, m_attackShown);

    float x = runner->getPositionX();
    float y = runner->getPositionY();
    float v = runner->getDropSpeed();
    int jumpCount = runner->getJumpCount();
    const int maxJumps = runner->getMaxJumps();
    float worldX = layer->getMap()->getPositionX();
    const float step = runScrollStep();

    for (int f = 0; f < kHorizon; ++f) {
        // A negative `first` means no jump at all (the idle play); `second` of -1 means a single
        // jump. Presses beyond maxJumps are ignored. The first, second and further jumps start at
        // -16, -12 and -10.
        if ((f == first || (second >= 0 && f == first + second)) && first >= 0 && jumpCount < maxJumps) {
            ++jumpCount;
            ++out.jumps;
            v = jumpCount == 1 ? -16.0f : jumpCount == 2 ? -12.0f : -10.0f;
        }
        // The fall: land on the highest standing rectangle holding the point below.
        const VXPoint below(x, y - v);
        float land = -1;
        if (v > 0) {
            for (const VXRect& r : world.ground) {
                if (r.containsPoint(below) && r.getMaxY() > land) land = r.getMaxY();
            }
        }
        if (land < 0) {
            y = below.y;
        } else {
            y = land;
            // Only a landing faster than 1 resets the count: while standing, v is 0.4 each frame.
            if (v > 1) jumpCount = 0;
            v = 0;
        }
        // Gravity is 0.4 near the apex and 1.0 elsewhere. For example, from -16: -15, ..., -2, -1,
        // -0.6, -0.2, 0.2, 0.6, 1.0, 1.4, 2.4.
        v += std::fabs(v) < 1.2f ? 0.4f : 1.0f;

        // The step, held up by the nearest wall higher than a step.
        const float dx = step * ((x + worldX) < 230 ? 1.5f : 1.0f);
        // The body runs from 16 behind the feet to 32 ahead of them and is 80 high, placed where
        // this step would take it.
        const VXRect moved(x - 16 + dx, y + v, 48, 80);
        float wall = -1;
        auto consider = [&](const VXRect& r) {
            // Rectangles whose top is at most 5 above the body's bottom are stepped onto and do
            // not block.
            if (r.intersectsRect(moved) && static_cast<int>(r.getMaxY() - moved.getMinY()) > 5 && r.getMinX() > wall)
                wall = r.getMinX();
        };
        for (const VXRect& r : world.walls) consider(r);
        for (const VXRect& r : world.lowBoxes) {
            // A low box counts only while its left edge, moved by dx, is still at or past the
            // body's front, so one already under the body does not hold it back.
            if (r.getMinX() + dx >= moved.getMaxX()) consider(r);
        }
        if (wall < 0) {
            x += dx;
        } else {
            // The body's front (x + 32) stops at the wall's left edge.
            x = wall - 32;
            ++out.blocked;
        }
        worldX -= step;

        // The play ends off the left of the screen or below the bottom. `survived` counts only the
        // frames that were fully lived.
        if (x + worldX < -48 || y < -80) return out;
        const VXRect body(x - 16, y, 48, 80);
        for (const VXRect& h : world.hazards) {
            if (h.intersectsRect(body)) return out;
        }
        for (const VXRect& h : world.fires) {
            // The fire is moved 0.7 steps left for each frame played.
            if (VXRect(h.origin.x - 0.7f * step * (f + 1), h.origin.y, h.size.width, h.size.height).intersectsRect(body))
                return out;
        }
        out.survived = f + 1;
    }
    return out;
}

void RunnerBot::slide(bool down) {
    GameUILayer* hud = GameScene::shareUILayer();
    ui::Widget* w = hud ? m_driver.shownWidget("Slide", hud) : nullptr;
    if (!GameDriver::pressable(w)) return;
    const VXPoint at = GameDriver::centreOf(w);
    if (down)
        m_driver.touchDown(at.x, at.y);
    else
        m_driver.touchUp(at.x, at.y);
    m_sliding = down;
}

bool RunnerBot::press(const char* button) {
    GameUILayer* hud = GameScene::shareUILayer();
    ui::Widget* w = hud ? m_driver.shownWidget(button, hud) : nullptr;
    if (!GameDriver::pressable(w)) return false;
    const VXPoint at = GameDriver::centreOf(w);
    m_driver.tapAt(at.x, at.y);
    return true;
}

void RunnerBot::frame() {
    Player* runner = Player::sharePlayer();
    GameLayer* layer = GameScene::shareGameLayer();
    if (m_cooldown > 0) --m_cooldown;
    const bool inRun = runner && layer && m_driver.onScreen("GameScene");
    if (inRun && runner->isInDie()) {
        // Counted once per death: m_dead stays set until the runner is up again.
        if (!m_dead) ++m_deaths;
        m_dead = true;
        // When the service drawn for the revive has no advertisement, an alert says so: it is
        // closed and the tap repeated.
        if (m_reviving && m_driver.tapAlertButton(0)) return;
        ui::Widget* revive = m_reviving ? m_driver.shownWidget("free_fuhuo_btn") : nullptr;
        if (GameDriver::pressable(revive) && m_cooldown <= 0) {
            // Waits 20 frames between revive taps.
            m_cooldown = 20;
            m_driver.tap("free_fuhuo_btn");
            return;
        }
    } else if (inRun && m_dead) {
        ++m_revives;
        m_dead = false;
    }
    const bool acting = m_mode == kPlay && runner && layer && GameScene::shareGameScene() &&
                        !runner->isInDie() && !runner->isInFly() && !VXDirector::sharedDirector()->isPaused() &&
                        !GameScene::shareGameScene()->getChildByTag(3574);
    if (acting) {
        // Creatures and fires in the attack's reach go first.
        const VXRect reach = runner->getFightRect();
        bool target = false;
        each<Enemy>(pEnemyArray, [&](Enemy* e) { target = target || (!e->isInDie() && e->getRect().intersectsRect(reach)); });
        each<Fire>(pFireArray, [&](Fire* f) { target = target || f->getRect().intersectsRect(reach); });
        m_attackShown = GameDriver::pressable(m_driver.shownWidget("Attack", GameScene::shareUILayer()));
        // Not pressed while an attack is already under way.
        if (target && !runner->isInatt() && press("Attack")) ++m_attacks;

        // Gates are slid under, and fires on the running line, when the slide clears them.
        const float x = runner->getPositionX(), y = runner->getPositionY(), step = runScrollStep();
        bool duck = false;
        if (!m_attackShown) {
            each<Enemy>(pEnemyArray, [&](Enemy* e) {
                const VXRect r = e->getMoveRect();
                // A gate is ducked from the time its left edge comes within 4 steps of the body's
                // front until it is behind the body's back.
                duck = duck || (!e->isInDie() && e->getTag() == kGateTag && r.getMinX() < x + 32 + 4 * step &&
                                r.getMaxX() > x - 16);
            });
            each<Fire>(pFireArray, [&](Fire* f) {
                const VXRect r = f->getRect();
                // A fire whose lower edge is 41 to 80 above the feet passes over a slide. Its
                // window is 6 frames of its 1.7-step closing.
                duck = duck || (!f->isDying() && r.getMinY() >= y + 41 && r.getMinY() < y + 80 &&
                                r.getMinX() < x + 32 + 1.7f * step * 6 && r.getMaxX() > x - 16);
            });
        }
        if (duck != m_sliding) slide(duck);
        // While sliding, no jump is planned.
        if (m_sliding) {
            m_driver.step(1);
            return;
        }

        const Outcome idle = playForward(-1, -1);
        // A search runs only when running on without jumping dies within the horizon or is held
        // up.
        if (idle.survived < kHorizon || idle.blocked > 0) {
            // The best way of jumping: survives longest, is held up least, jumps least, and
            // among equals jumps latest (what lies ahead is better known then).
            int bestFirst = -1;
            Outcome best = idle;
            auto better = [](const Outcome& a, int aFirst, const Outcome& b, int bFirst) {
                if (a.survived != b.survived) return a.survived > b.survived;
                if (a.blocked != b.blocked) return a.blocked < b.blocked;
                if (a.jumps != b.jumps) return a.jumps < b.jumps;
                return aFirst > bFirst;
            };
            // 13 first-jump frames times 7 second-jump gaps give 91 plays. Because `best` starts
            // as the idle play, a jump plan can win only by surviving longer or being held up
            // less, since idling has no jumps.
            for (int first = 0; first <= 24; first += 2) {
                for (int second : {-1, 6, 10, 14, 18, 22, 26}) {
                    const Outcome o = playForward(first, second);
                    if (better(o, first, best, bestFirst)) {
                        best = o;
                        bestFirst = first;
                    }
                }
            }
            // Only a plan that jumps now is pressed. A later plan is searched for again on the
            // next frame.
            if (bestFirst == 0 && runner->getCanStand() && press("Jump")) ++m_jumps;
        }
    }
    m_driver.step(1);
}

bool RunnerBot::playUntil(const std::string& what, const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        frame();
    }
    // done() is checked once more after the last frame, so a goal reached on that frame counts.
    if (done()) return true;
    m_driver.fail("the runner bot played " + std::to_string(maxFrames) + " frames without " + what + " (" +
                  std::to_string(m_jumps) + " jumps, " + std::to_string(m_attacks) + " attacks)");
    return false;
}

}  // namespace playkit
