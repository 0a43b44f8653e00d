#include "HumanBot.h"

#include <algorithm>
#include <cmath>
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
const float kBodyBack = 16, kBodyFront = 32, kBodyHeight = 80;  // the body around the feet
const int kSpikeRevealX = 700;  // spikes show themselves left of this screen x

template <class T, class F>
void each(VXArray* list, F f) {
    for (unsigned int i = 0; list && i < list->count(); ++i) f(static_cast<T*>(list->objectAtIndex(i)));
}

/** The feel for one jump from the ground: its height `frame` frames after the press. */
float jumpHeight(int frame) {
    static const std::vector<float> arc = [] {
        std::vector<float> h;
        float y = 0, v = -16;
        for (int f = 0; f < 60 && (f == 0 || y > 0); ++f) {
            y -= v;
            v += std::fabs(v) < 1.2f ? 0.4f : 1.0f;
            h.push_back(y);
        }
        return h;
    }();
    return frame < 0 ? 0 : frame < static_cast<int>(arc.size()) ? arc[frame] : -1000;
}

/** The frame on the way down at which the jump comes back below `height` (the apex's frame
 *  when it never reaches it). */
int framesUntilDown(float height) {
    int apex = 0;
    for (int f = 1; jumpHeight(f) > 0; ++f)
        if (jumpHeight(f) > jumpHeight(apex)) apex = f;
    for (int f = apex; jumpHeight(f) > -1000; ++f)
        if (jumpHeight(f) < height) return f;
    return apex;
}

/** The first frame at which the jump is `height` high (-1: never). */
int framesUntilUp(float height) {
    for (int f = 0; jumpHeight(f) > 0; ++f)
        if (jumpHeight(f) >= height) return f;
    return -1;
}

const int kApexFrame = [] {
    int apex = 0;
    for (int f = 1; jumpHeight(f) > 0; ++f)
        if (jumpHeight(f) > jumpHeight(apex)) apex = f;
    return apex;
}();

}  // namespace

HumanBot::HumanBot(GameDriver& driver, unsigned seed) : m_driver(driver), m_random(seed) {}

bool HumanBot::pending(Key key) const {
    for (const Press& p : m_pending)
        if (p.key == key) return true;
    return false;
}

void HumanBot::schedule(Key key) {
    std::uniform_int_distribution<int> jitter(-kJitterMs, kJitterMs);
    const int ms = kReactionMs + jitter(m_random);
    const long at = m_driver.frames() + std::lround(ms * 60.0 / 1000.0);
    // One finger: a press is not overtaken by a later decision.
    const long after = m_pending.empty() ? at : std::max(at, m_pending.back().frame);
    m_pending.push_back({after, key});
    if (key == Key::SlideDown) m_sliding = true;
    if (key == Key::SlideUp) m_sliding = false;
}

bool HumanBot::press(const char* button, Key key) {
    GameUILayer* hud = GameScene::shareUILayer();
    ui::Widget* w = hud ? m_driver.shownWidget(button, hud) : nullptr;
    if (!GameDriver::pressable(w)) return false;
    const VXPoint at = GameDriver::centreOf(w);
    if (key == Key::SlideDown)
        m_driver.touchDown(at.x, at.y);
    else if (key == Key::SlideUp)
        m_driver.touchUp(at.x, at.y);
    else
        m_driver.tapAt(at.x, at.y);
    return true;
}

void HumanBot::deliver() {
    while (!m_pending.empty() && m_pending.front().frame <= m_driver.frames()) {
        const Key key = m_pending.front().key;
        m_pending.pop_front();
        switch (key) {
            case Key::Jump:
                if (press("Jump", key)) ++m_jumps;
                break;
            case Key::SlideDown:
                if (press("Slide", key)) ++m_slides;
                break;
            case Key::SlideUp:
                press("Slide", key);
                break;
            case Key::Attack:
                if (press("Attack", key)) ++m_attacks;
                break;
        }
    }
}

HumanBot::Obstacle HumanBot::ground(float x, float level, float screenRight) {
    GameLayer* layer = GameScene::shareGameLayer();
    const std::vector<VXRect>& rects = layer->rectVectorRef();
    Obstacle o;
    // Where the ground at this level ends ahead of the feet (touching stretches join).
    float end = x;
    bool onIt = false;
    for (bool grew = true; grew;) {
        grew = false;
        for (const VXRect& r : rects) {
            if (std::fabs(r.getMaxY() - level) > 6 || r.getMinX() > end + 1 || r.getMaxX() <= end) continue;
            if (r.getMinX() <= x || onIt) {
                end = r.getMaxX();
                onIt = true;
                grew = true;
            }
        }
    }
    // A step up or a ledge in the way of the body before that end.
    const VXRect* wall = nullptr;
    for (const VXRect& r : rects) {
        if (r.getMinX() <= x || r.getMinX() > std::min(end, screenRight)) continue;
        if (r.getMaxY() <= level + 5 || r.getMinY() >= level + kBodyHeight) continue;
        if (!wall || r.getMinX() < wall->getMinX()) wall = &r;
    }
    if (wall) {
        o.kind = Obstacle::Wall;
        o.x0 = wall->getMinX();
        o.x1 = wall->getMaxX();
        o.top = wall->getMaxY();
        o.landFrom = wall->getMinX();
        o.landTo = wall->getMaxX();
        o.key = o.x0;
        return o;
    }
    if (end > screenRight) return o;
    // Beyond the end: the first surface to land on, lower or a little higher.
    const VXRect* next = nullptr;
    for (const VXRect& r : rects) {
        if (r.getMaxX() <= end + 2 || r.getMinX() < end - 2 || r.getMinX() > screenRight) continue;
        if (r.getMaxY() > level + 150) continue;
        if (!next || r.getMinX() < next->getMinX() || (r.getMinX() == next->getMinX() && r.getMaxY() > next->getMaxY()))
            next = &r;
    }
    if (next && next->getMinX() <= end + 3 && next->getMaxY() < level) {
        // A step down: nothing to do but run on, at the lower level.
        return ground(next->getMinX() + 1, next->getMaxY(), screenRight);
    }
    o.kind = Obstacle::Gap;
    o.x0 = end;
    o.x1 = next ? next->getMinX() : screenRight;
    o.top = next ? next->getMaxY() : level;
    o.landFrom = next ? next->getMinX() : screenRight;
    o.landTo = next ? next->getMaxX() : screenRight;
    o.key = o.x1;
    return o;
}

HumanBot::Obstacle HumanBot::nearest() {
    Player* runner = Player::sharePlayer();
    GameLayer* layer = GameScene::shareGameLayer();
    const float worldX = layer->getMap()->getPositionX();
    const float x = runner->getPositionX(), level = m_level;
    const float screenRight = 800 - worldX;
    const float v = std::max(1.0f, runScrollStep());
    const bool canAttack = GameDriver::pressable(m_driver.shownWidget("Attack", GameScene::shareUILayer()));

    // The ground is one candidate; of it, a gap still being crossed stays the obstacle.
    Obstacle best = ground(x, level, screenRight);
    auto timeTo = [&](const Obstacle& o) {
        return (o.x0 - (x + kBodyFront)) / (o.closing * v);
    };
    auto consider = [&](const Obstacle& o) {
        if (o.x1 < x - kBodyBack || o.x0 > screenRight) return;  // passed, or not on the screen yet
        if (best.kind == Obstacle::None || timeTo(o) < timeTo(best)) best = o;
    };
    auto body = [&](const VXRect& r) { return r.getMinY() < level + kBodyHeight && r.getMaxY() > level - 10; };

    each<Enemy>(pEnemyArray, [&](Enemy* e) {
        const VXRect r = e->getRect();
        if (e->isInDie() || !body(r)) return;
        Obstacle o;
        const bool gate = e->getTag() == kGateTag;
        o.kind = canAttack ? Obstacle::Foe : gate ? Obstacle::Gate : Obstacle::Hazard;
        o.x0 = r.getMinX();
        o.x1 = r.getMaxX();
        o.top = r.getMaxY();
        o.id = e;
        consider(o);
    });
    for (VXArray* list : {pOtherEnemyArray1, pOtherEnemyArray2}) {
        each<OtherEnemy>(list, [&](OtherEnemy* e) {
            const VXRect r = e->getRect();
            if (e->isInDie() || !body(r)) return;
            // Spikes lie hidden until they rise.
            if (e->getType() == 1 && r.getMinX() + worldX >= kSpikeRevealX) return;
            Obstacle o;
            o.kind = Obstacle::Hazard;
            o.x0 = r.getMinX();
            o.x1 = r.getMaxX();
            o.top = r.getMaxY();
            o.id = e;
            consider(o);
        });
    }
    each<UpBox>(pUpBoxArray, [&](UpBox* b) {
        const VXRect r = b->getMoveRect();
        if (!body(r)) return;
        Obstacle o;
        o.kind = Obstacle::Box;
        o.x0 = r.getMinX();
        o.x1 = r.getMaxX();
        o.top = r.getMaxY();
        o.id = b;
        consider(o);
    });
    each<UpBoxLow>(pUpBoxLowArray, [&](UpBoxLow* b) {
        const VXRect r = b->getMoveRect();
        if (!body(r)) return;
        Obstacle o;
        o.kind = Obstacle::Box;
        o.x0 = r.getMinX();
        o.x1 = r.getMaxX();
        o.top = r.getMaxY();
        o.id = b;
        consider(o);
    });
    each<Fire>(pFireArray, [&](Fire* f) {
        const VXRect r = f->getRect();
        if (f->isDying() || !body(r) || r.getMinX() + worldX > 800) return;
        Obstacle o;
        o.kind = canAttack ? Obstacle::Foe : Obstacle::Fire;
        o.closing = 1.7f;  // it flies at 1.7 times the scroll against the runner's way
        o.x0 = r.getMinX();
        o.x1 = r.getMaxX();
        o.top = r.getMaxY();
        o.id = f;
        consider(o);
    });
    return best;
}

void HumanBot::decide() {
    Player* runner = Player::sharePlayer();
    const float x = runner->getPositionX(), y = runner->getPositionY(), ds = runner->getDropSpeed();
    const bool standing = runner->getLandY() != -1 && std::fabs(ds) < 1.2f;
    if (standing || m_level < 0) m_level = y;
    const float v = std::max(1.0f, runScrollStep());
    const float reach = v * kReactionMs * 60.0f / 1000.0f;  // how far the world moves while a press is on its way
    const bool jumpsLeft = runner->getJumpCount() < runner->getMaxJumps();
    const Obstacle o = nearest();

    // A held slide lets go once what it was for is behind the runner, or when a jump is due.
    const bool ducking = m_sliding && m_ducked.kind != Obstacle::None;
    if (ducking && !(o.same(m_ducked)) && !pending(Key::SlideUp)) schedule(Key::SlideUp);
    if (o.kind == Obstacle::None) return;

    switch (o.kind) {
        case Obstacle::Gate:
        case Obstacle::Fire: {
            if (o.same(m_ducked) && m_sliding) break;
            // Down a little before it arrives, whatever the delay.
            if (o.x0 - (x + kBodyFront) <= o.closing * (reach + v * 12.0f)) {
                schedule(Key::SlideDown);
                m_ducked = o;
            }
            break;
        }
        case Obstacle::Foe: {
            // The attack reaches 240 ahead of the body: pressed when the foe will be well inside.
            if (pending(Key::Attack) || runner->isInatt()) break;
            if (o.x0 - (x + kBodyFront) <= 230 + (o.closing - 1) * reach) schedule(Key::Attack);
            break;
        }
        default: {
            // A jump: where to leave the ground so that the arc does what this obstacle needs.
            float takeOff;
            if (o.kind == Obstacle::Gap || o.kind == Obstacle::Wall) {
                const float rise = o.top - m_level;
                const float landAt = o.landFrom + std::min(60.0f, (o.landTo - o.landFrom) / 2);
                takeOff = landAt - v * framesUntilDown(rise);
                if (o.kind == Obstacle::Wall) {
                    // Above the step's edge before the body meets it.
                    const int up = framesUntilUp(rise - 4);
                    if (up >= 0) takeOff = std::min(takeOff, o.x0 - kBodyFront - v * up);
                } else {
                    takeOff = std::min(takeOff, o.x0 + 6);  // not after the edge
                }
            } else if (o.kind == Obstacle::Box) {
                takeOff = o.x0 - v * kApexFrame;  // come down on it
            } else {
                takeOff = (o.x0 + o.x1) / 2 - v * kApexFrame;  // over it at the top of the arc
            }
            if (!o.same(m_jumped)) {
                if (standing && x >= takeOff - reach && !pending(Key::Jump)) {
                    if (m_sliding) schedule(Key::SlideUp);
                    schedule(Key::Jump);
                    m_jumped = o;
                }
                break;
            }
            // Already jumped for it: a second jump when this one will fall short or onto it.
            if (o.same(m_rescued) || standing || ds < 0 || !jumpsLeft || pending(Key::Jump)) break;
            const float height = y - (o.kind == Obstacle::Gap || o.kind == Obstacle::Wall ? o.top : m_level);
            int down = 0;
            for (float h = height, s = ds; h > 0 && down < 120; ++down) {
                h -= s;
                s += std::fabs(s) < 1.2f ? 0.4f : 1.0f;
            }
            const float landing = x + v * down;
            bool short_ = false;
            if (o.kind == Obstacle::Gap || o.kind == Obstacle::Wall)
                short_ = landing < o.landFrom + 8;
            else
                short_ = landing + kBodyFront > o.x0 && landing - kBodyBack < o.x1 && y < o.top + 30;
            if (short_) {
                schedule(Key::Jump);
                m_rescued = o;
            }
            break;
        }
    }
}

void HumanBot::frame() {
    Player* runner = Player::sharePlayer();
    GameScene* scene = GameScene::shareGameScene();
    const bool acting = runner && scene && GameScene::shareGameLayer() && GameScene::shareUILayer() &&
                        m_driver.onScreen("GameScene") && !runner->isInDie() && !runner->isInFly() &&
                        !runner->isTaskDone() && !VXDirector::sharedDirector()->isPaused() &&
                        !scene->getChildByTag(3574);
    if (acting) decide();
    deliver();
    m_driver.step(1);
}

}  // namespace playkit
