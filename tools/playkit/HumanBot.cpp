#include "HumanBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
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

}  // namespace

HumanBot::HumanBot(GameDriver& driver, unsigned seed) : m_driver(driver), m_random(seed) {}

bool HumanBot::pending(Key key) const {
    for (const Press& p : m_pending)
        if (p.key == key) return true;
    return false;
}

void HumanBot::trace(const char* what, const Obstacle& o) {
    if (!m_trace) return;
    static const char* const kinds[] = {"nothing", "gap", "step", "creature", "box", "gate", "fire", "foe"};
    Player* r = Player::sharePlayer();
    std::fprintf(stderr, "human: frame %ld %s %s %.0f-%.0f (top %.0f); runner at %.0f, %.0f\n", m_driver.frames(), what,
                 kinds[o.kind], o.x0, o.x1, o.top, r ? r->getPositionX() : 0, r ? r->getPositionY() : 0);
}

void HumanBot::schedule(Key key, const Obstacle& o) {
    static const char* const names[] = {"jump", "slide", "let go of slide", "attack"};
    trace(names[static_cast<int>(key)], o);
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
    if (!onIt) {
        // Past the edge of this level: lower ground under the feet is a step down.
        const VXRect* below = nullptr;
        for (const VXRect& r : rects) {
            if (r.getMinX() > x + 1 || r.getMaxX() <= x || r.getMaxY() >= level - 6) continue;
            if (!below || r.getMaxY() > below->getMaxY()) below = &r;
        }
        if (below) return ground(x, below->getMaxY(), screenRight);
    }
    // A step up or a ledge in the way of the body before that end (or one the runner is
    // climbing, its feet not yet over it).
    const VXRect* wall = nullptr;
    for (const VXRect& r : rects) {
        if (r.getMinX() <= x - kBodyBack || r.getMinX() > std::min(end, screenRight)) continue;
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
    if (onIt && next && next->getMinX() <= end + 3 && next->getMaxY() < level) {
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

std::vector<HumanBot::Obstacle> HumanBot::ahead(float x) {
    GameLayer* layer = GameScene::shareGameLayer();
    const float worldX = layer->getMap()->getPositionX();
    const float level = m_level;
    const float screenRight = 800 - worldX;
    const bool canAttack = GameDriver::pressable(m_driver.shownWidget("Attack", GameScene::shareUILayer()));
    std::vector<Obstacle> list;

    // The ground; past a gap or a step already jumped for, what follows it.
    const Obstacle g = ground(x, level, screenRight);
    if (g.kind != Obstacle::None) list.push_back(g);
    if (g.same(m_jumped)) {
        const Obstacle after = ground(g.landFrom + 1, g.top, screenRight);
        if (after.kind != Obstacle::None) list.push_back(after);
    }

    auto add = [&](Obstacle o, const VXRect& r, const void* id) {
        o.x0 = r.getMinX();
        o.x1 = r.getMaxX();
        o.top = r.getMaxY();
        o.bottom = r.getMinY();
        o.id = id;
        // Passed, not on the screen yet, or above or below the running line.
        if (o.x1 < x - kBodyBack || o.x0 > screenRight) return;
        if (r.getMinY() >= level + kBodyHeight || r.getMaxY() <= level - 10) return;
        list.push_back(o);
    };
    each<Enemy>(pEnemyArray, [&](Enemy* e) {
        if (e->isInDie()) return;
        Obstacle o;
        o.kind = canAttack ? Obstacle::Foe : e->getTag() == kGateTag ? Obstacle::Gate : Obstacle::Hazard;
        add(o, e->getRect(), e);
    });
    for (VXArray* enemies : {pOtherEnemyArray1, pOtherEnemyArray2}) {
        each<OtherEnemy>(enemies, [&](OtherEnemy* e) {
            const VXRect r = e->getRect();
            // Spikes lie hidden until they rise.
            if (e->isInDie() || (e->getType() == 1 && r.getMidX() + worldX >= kSpikeRevealX)) return;
            Obstacle o;
            o.kind = Obstacle::Hazard;
            add(o, r, e);
        });
    }
    each<UpBox>(pUpBoxArray, [&](UpBox* b) {
        Obstacle o;
        o.kind = Obstacle::Box;
        add(o, b->getMoveRect(), b);
    });
    each<UpBoxLow>(pUpBoxLowArray, [&](UpBoxLow* b) {
        Obstacle o;
        o.kind = Obstacle::Box;
        add(o, b->getMoveRect(), b);
    });
    std::map<const void*, float> fires;
    each<Fire>(pFireArray, [&](Fire* f) {
        const VXRect r = f->getRect();
        fires[f] = r.getMinX();
        // One the attack has thrown flies off up and away: no longer in the way.
        const auto before = m_fires.find(f);
        if (f->isDying() || (before != m_fires.end() && r.getMinX() > before->second)) return;
        if (r.getMinX() + worldX > 800) return;
        Obstacle o;
        o.kind = canAttack ? Obstacle::Foe : Obstacle::Fire;
        o.closing = 1.7f;  // it flies at 1.7 times the scroll against the runner's way
        add(o, r, f);
    });
    m_fires.swap(fires);

    std::stable_sort(list.begin(), list.end(), [&](const Obstacle& a, const Obstacle& b) {
        return (a.x0 - x) / a.closing < (b.x0 - x) / b.closing;
    });
    return list;
}

bool HumanBot::passed(const Obstacle& o, float x, float y) const {
    switch (o.kind) {
        case Obstacle::None:
            return true;
        case Obstacle::Gap:
            return x > o.landFrom + 4 && y >= o.top - 5;
        case Obstacle::Wall:
            return x > o.x0 + 4 && y >= o.top - 5;
        default:
            return o.x1 < x - kBodyBack;
    }
}

void HumanBot::rescue(float x, float y, float ds, float v) {
    const Obstacle& o = m_jumped;
    // Only on the way down, as the arc shows where it ends.
    if (o.kind == Obstacle::None || m_rescued || ds < 0 || passed(o, x, y) || pending(Key::Jump)) return;
    Player* runner = Player::sharePlayer();
    if (runner->getJumpCount() >= runner->getMaxJumps()) return;
    const bool ground = o.kind == Obstacle::Gap || o.kind == Obstacle::Wall;
    const float height = y - (ground ? o.top : m_level);
    int down = 0;
    for (float h = height, s = ds; h > 0 && down < 120; ++down) {
        h -= s;
        s += std::fabs(s) < 1.2f ? 0.4f : 1.0f;
    }
    const float landing = x + v * down;
    const bool short_ = ground ? landing < o.landFrom + 8
                               : landing + kBodyFront > o.x0 && landing - kBodyBack < o.x1 && y < o.top + 30;
    if (short_) {
        schedule(Key::Jump, o);
        m_rescued = true;
    }
}

void HumanBot::act(const Obstacle& o, float x, float v, bool canJump, bool jumpsLeft) {
    const float reach = v * kReactionMs * 60.0f / 1000.0f;  // how far the world moves while a press is on its way
    const float distance = o.x0 - (x + kBodyFront);
    switch (o.kind) {
        case Obstacle::None:
            return;
        case Obstacle::Fire:
            // Over it when a slide does not pass under it (on a step, or in the air): a jump
            // that is high when it arrives.
            if (!canJump || o.bottom < m_level + 41) {
                if (jumpsLeft && !pending(Key::Jump) && distance <= o.closing * (reach + v * 14.0f)) {
                    if (m_sliding) schedule(Key::SlideUp, m_ducked);
                    schedule(Key::Jump, o);
                    m_jumped = o;
                    m_rescued = true;  // no second look at a fire that is gone by then
                }
                return;
            }
            // Under it, as under a gate.
            [[fallthrough]];
        case Obstacle::Gate:
            // Down a little before it arrives, whatever the delay.
            if (!m_sliding && distance <= o.closing * (reach + v * 12.0f)) {
                schedule(Key::SlideDown, o);
                m_ducked = o;
            }
            return;
        case Obstacle::Foe:
            // The attack reaches 240 ahead of the body: pressed when the foe will be well inside.
            if (distance <= 220 + (o.closing - 1) * reach) {
                schedule(Key::Attack, o);
                m_struck[o.id] = m_driver.frames();
            }
            return;
        default:
            break;
    }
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
    } else {
        // Over it: the middle of the stretch of take-offs that clear it, rising above it
        // before the body meets it and still above it when the body leaves it.
        const float rise = o.top - m_level + 2;
        const int up = std::max(0, framesUntilUp(rise)), down = framesUntilDown(rise);
        takeOff = (o.x0 - kBodyFront - v * up + o.x1 + kBodyBack - v * down) / 2;
    }
    if (canJump && x >= takeOff - reach && !pending(Key::Jump)) {
        if (m_sliding) schedule(Key::SlideUp, m_ducked);
        schedule(Key::Jump, o);
        m_jumped = o;
        m_rescued = false;
    }
}

void HumanBot::decide() {
    Player* runner = Player::sharePlayer();
    const float x = runner->getPositionX(), y = runner->getPositionY(), ds = runner->getDropSpeed();
    const bool standing = runner->getLandY() != -1 && std::fabs(ds) < 1.2f;
    if (standing) m_level = y;
    // Nothing to do before the runner has first stood on the ground.
    if (m_level < 0) return;
    const float v = std::max(1.0f, runScrollStep());

    rescue(x, y, ds, v);
    if (m_sliding && passed(m_ducked, x, y) && !pending(Key::SlideUp)) schedule(Key::SlideUp, m_ducked);

    // The attention: the nearest obstacle not yet acted on.
    Obstacle attention;
    for (const Obstacle& o : ahead(x)) {
        if (o.same(m_jumped) || (m_sliding && o.same(m_ducked))) continue;
        // A foe attacked is done with once the attack has landed, unless it missed.
        const auto struck = m_struck.find(o.id);
        if (o.kind == Obstacle::Foe && struck != m_struck.end() && m_driver.frames() - struck->second < 40) continue;
        attention = o;
        break;
    }
    if (!attention.same(m_seen) && (attention.kind != Obstacle::None || m_seen.kind != Obstacle::None)) trace("sees", attention);
    m_seen = attention;
    // A jump from the ground, or in the air after running off an edge.
    act(attention, x, v, standing || runner->getJumpCount() == 0, runner->getJumpCount() < runner->getMaxJumps());
}

void HumanBot::frame() {
    Player* runner = Player::sharePlayer();
    GameScene* scene = GameScene::shareGameScene();
    const bool running = runner && scene && GameScene::shareGameLayer() && GameScene::shareUILayer() &&
                         m_driver.onScreen("GameScene");
    const bool acting = running && !runner->isInDie() && !runner->isInFly() && !runner->isTaskDone() &&
                        !VXDirector::sharedDirector()->isPaused() && !scene->getChildByTag(3574);
    if (acting) decide();
    if (m_trace && running) {
        // A death, or a free revive spent (the runner is up again in the same frame).
        if ((runner->isInDie() && m_revives >= 0) || runner->getFreeRevives() < m_revives) trace("dies at", m_seen);
        m_revives = runner->isInDie() ? -1 : runner->getFreeRevives();
    }
    deliver();
    m_driver.step(1);
}

}  // namespace playkit
