/*
 * Plays the runner level as a player would. Each frame() call reads the player, the level's ground
 * and wall rectangles and the enemy and fire lists, taps at most one HUD button, then advances one
 * frame. While dying it closes alerts and taps the video revive button. While running it attacks
 * anything in reach, else jumps when shouldJump sees a wall, pit or long fall. A cooldown spaces
 * attack and jump presses six frames apart, and m_tally counts deaths, revives, attacks and jumps.
 */
#include "RunnerScript.h"

#include "GameDriver.h"
#include "Game/GameLayer.h"
#include "Game/GameScene.h"
#include "Game/Player.h"
#include "Game/RunObjects.h"
#include "VXDirector.h"
#include "VexaExtensions.h"
#include "foundation/VXArray.h"
#include "platform/linux/VXAlertDialog.h"

using namespace vexa;

namespace gamebench {

namespace {

template <class T, class F>
void each(VXArray* list, F f) {
    // Casts unchecked, so the list must hold only T; a null list is skipped.
    for (unsigned int i = 0; list && i < list->count(); ++i) f(static_cast<T*>(list->objectAtIndex(i)));
}

// The highest top of a standing rectangle spanning x, at most `ceiling` and above `floor`.
float groundAt(const std::vector<VXRect>& ground, float x, float ceiling, float floor) {
    // Returns floor itself when nothing qualifies. Example: tops of 50 and 120 over x, with
    // ceiling 100 and floor -1000, give 50.
    float best = floor;
    for (const VXRect& r : ground) {
        if (r.getMinX() <= x && x <= r.getMaxX() && r.getMaxY() <= ceiling && r.getMaxY() > best) best = r.getMaxY();
    }
    return best;
}

}  // namespace

bool RunnerScript::press(const char* button) {
    GameUILayer* hud = GameScene::shareUILayer();
    if (!hud) return false;
    ui::Widget* w = m_game.widget(button, hud);
    // Falls back to the "_left" variant when the plain button is missing or hidden; the tap lands
    // on frame()'s closing step.
    if (!w || !GameDriver::shown(w)) w = m_game.widget(std::string(button) + "_left", hud);
    if (!w || !GameDriver::shown(w)) return false;
    const VXPoint at = GameDriver::centreOf(w);
    m_game.tapAt(at.x, at.y);
    return true;
}

bool RunnerScript::shouldJump() {
    Player* runner = Player::sharePlayer();
    GameLayer* layer = GameScene::shareGameLayer();
    const std::vector<VXRect>& ground = layer->rectVectorRef();
    const std::vector<VXRect>& walls = layer->moveRectVectorRef();
    const float x = runner->getPositionX(), y = runner->getPositionY();
    const float v = runner->getDropSpeed();
    const bool jumpsLeft = runner->getJumpCount() < runner->getMaxJumps();
    if (!jumpsLeft) return false;

    // A wall higher than a step just ahead.
    for (const VXRect& r : walls) {
        // Example with the runner at (100, 50): a wall starting between x 100 and 190, topping
        // above 58 and bottoming below 130, triggers a jump.
        if (r.getMinX() > x && r.getMinX() < x + 90 && r.getMaxY() > y + 8 && r.getMinY() < y + 80) return true;
    }
    const float under = groundAt(ground, x, y + 4, -1000);
    // -1000 serves as the none value. Standing needs ground within 3 under the feet and a drop
    // speed in [0, 1.5).
    const bool standing = under > -1000 && y - under < 3 && v >= 0 && v < 1.5f;
    if (standing) {
        // A pit just ahead: no ground near the feet' height there.
        for (float d : {40.0f, 70.0f, 100.0f}) {
            // With floor y - 120, getting that floor back means no top lies between 120 below and
            // 4 above the feet at that distance.
            if (groundAt(ground, x + d, y + 4, y - 120) <= y - 120) return true;
        }
        return false;
    }
    // Falling with nothing to land on soon: jump again.
    if (v > 0) {
        const float landing = std::max(groundAt(ground, x, y, -1000), groundAt(ground, x + 60, y, -1000));
        // Jumps when nothing is found above -100 under the runner or 60 ahead, or when the fall
        // would exceed 160.
        if (landing < -100 || y - landing > 160) return true;
    }
    return false;
}

void RunnerScript::frame() {
    Player* runner = Player::sharePlayer();
    const bool running = runner && GameScene::shareGameScene() && GameScene::shareGameLayer() &&
                         m_game.onScreen("GameScene") && !VXDirector::sharedDirector()->isPaused();
    if (running && runner->isInDie()) {
        // m_dead makes each death count once and marks the next running frame as a revive.
        if (!m_dead) ++m_tally.deaths;
        m_dead = true;
        // The revive window's video revive; a death offer or gift in the way is closed. When the
        // service drawn has no advertisement, an alert says so: it is closed and the tap repeated.
        if (VXAlertDialog* alert = VXAlertDialog::current()) {
            const VXRect ok = alert->buttonRect(0);
            m_game.tapAt(ok.getMidX(), ok.getMidY());
            m_game.step(1);
            // Returns after its own step so the frame is not stepped twice.
            return;
        }
        if (ui::Widget* revive = m_game.widget("free_fuhuo_btn")) {
            if (GameDriver::shown(revive) && m_cooldown <= 0 && m_game.tap("free_fuhuo_btn")) {
                m_cooldown = 20;
                // tap() has already stepped a frame, hence the early return.
                return;
            }
        }
    } else if (running && !runner->isInFly()) {
        if (m_dead) ++m_tally.revives;
        m_dead = false;
        if (m_cooldown <= 0) {
            const VXRect reach = runner->getFightRect();
            bool target = false;
            each<Enemy>(pEnemyArray, [&](Enemy* e) { target = target || (!e->isInDie() && e->getRect().intersectsRect(reach)); });
            each<Fire>(pFireArray, [&](Fire* f) { target = target || f->getRect().intersectsRect(reach); });
            if (target && !runner->isInatt() && press("Attack")) {
                ++m_tally.attacks;
                m_cooldown = 6;
            } else if (shouldJump() && press("Jump")) {
                ++m_tally.jumps;
                m_cooldown = 6;
            }
        }
    }
    if (m_cooldown > 0) --m_cooldown;
    // Every path that has not stepped yet ends with exactly one step here.
    m_game.step(1);
}

}  // namespace gamebench
