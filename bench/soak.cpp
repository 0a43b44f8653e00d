// Memory soak: a scene of moving sprites (a batch node, plain sprites in a layer, sprites
// replaced and reordered as the frames go) driven the way the headless program drives the
// game: the director on the main run loop, stepped 1/60 s a refresh, presenting through the
// headless GL view. Resident memory is read after a warm-up and then every 1,000 frames; the
// run passes when it never rises more than LIMIT MB above the warm-up figure.
//
// Usage: bench_soak [FRAMES] [LIMIT_MB]   (defaults: 20000 frames, 4 MB)
// Prints "soak <backend> FRAMES frames: warm-up A MB, peak B MB, growth C MB (limit L MB): flat"
// (or "GROWS", exiting 1). VEXA_HEADLESS_GL chooses the backend as for any headless program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BenchSupport.h"
#include "platform/VXApplication.h"
#include "platform/VXDirectorCaller.h"
#include "platform/VXEGLView.h"
#include "platform/linux/VXDesktopGLView.h"
#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/VXRunLoop.h"
#include "vexa.h"

using namespace vexa;

namespace {

const int kWarmUpFrames = 2000;
const int kSampleEvery = 1000;
const int kBatched = 400;
const int kPlain = 100;

// Resident set size of this process in kilobytes (0 when /proc cannot be read).
long residentKB() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            kb = std::atol(line + 6);
            break;
        }
    }
    std::fclose(f);
    return kb;
}

// A sprite that wanders for ever: moves, turns and fades in a loop of its own length.
VXSprite* wanderer(VXTexture2D* texture, int i) {
    VXSprite* sprite = VXSprite::createWithTexture(texture);
    sprite->setPosition(VXPoint(float(i * 37 % 800), float(i * 53 % 480)));
    VXActionInterval* move = VXMoveBy::create(1.0f + float(i % 5) * 0.25f, VXPoint(float(i % 11) * 8 - 40, 30));
    sprite->runAction(VXRepeatForever::create(VXSequence::create(
        move, VXRotateBy::create(0.5f, 90), VXFadeTo::create(0.3f, GLubyte(60 + i % 190)), move->reverse(), nullptr)));
    return sprite;
}

// Every second, one plain and one batched sprite give way to new ones and another changes
// depth, so the node, action and atlas paths that allocate keep being taken.
class Churn : public VXObject {
public:
    Churn(VXNode* plain, VXSpriteBatchNode* batch, VXTexture2D* texture)
        : m_plain(plain), m_batch(batch), m_texture(texture) {}

    void step(float) {
        ++m_round;
        for (VXNode* parent : {m_plain, static_cast<VXNode*>(m_batch)}) {
            VXArray* children = parent->getChildren();
            if (!children || children->count() == 0) continue;
            VXNode* gone = static_cast<VXNode*>(children->objectAtIndex(unsigned(m_round * 7) % children->count()));
            parent->removeChild(gone, true);
            parent->addChild(wanderer(m_texture, m_round), m_round % 5 - 2);
            VXNode* moved = static_cast<VXNode*>(children->objectAtIndex(unsigned(m_round * 13) % children->count()));
            parent->reorderChild(moved, (m_round / 3) % 5 - 2);
        }
    }

private:
    VXNode* m_plain;
    VXSpriteBatchNode* m_batch;
    VXTexture2D* m_texture;
    int m_round = 0;
};

class SoakApplication : public VXApplication {
public:
    bool applicationDidFinishLaunching() override {
        VXDirector* director = VXDirector::sharedDirector();
        director->setOpenGLView(VXEGLView::sharedOpenGLView());
        VXEGLView::sharedOpenGLView()->setDesignResolutionSize(800, 480, kResolutionExactFit);
        director->setDisplayStats(false);
        director->setAnimationInterval(1.0 / 60);

        VXScene* scene = VXScene::create();
        scene->addChild(VXLayerColor::create(vxc4(20, 24, 48, 255), 800, 480), -10);
        VXTexture2D* texture = bench::whiteTexture(32, 32);
        VXSpriteBatchNode* batch = VXSpriteBatchNode::createWithTexture(texture, 64);
        scene->addChild(batch);
        VXNode* plain = VXLayer::create();
        scene->addChild(plain, 1);
        for (int i = 0; i < kBatched; ++i) batch->addChild(wanderer(texture, i), i % 7 - 3);
        for (int i = 0; i < kPlain; ++i) plain->addChild(wanderer(texture, kBatched + i), i % 7 - 3);
        m_churn = new Churn(plain, batch, texture);
        texture->release();
        director->getScheduler()->scheduleSelector(schedule_selector(Churn::step), m_churn, 1.0f, false);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    ~SoakApplication() override {
        if (!m_churn) return;
        VXDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(m_churn);
        m_churn->release();
    }

private:
    Churn* m_churn = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::atol(argv[1]) : 20000;
    const double limitMB = argc > 2 ? std::atof(argv[2]) : 4.0;
    if (frames <= kWarmUpFrames || !(limitMB > 0)) {
        std::fprintf(stderr, "usage: %s [FRAMES > %d] [LIMIT_MB]\n", argv[0], kWarmUpFrames);
        return 2;
    }
    VXLaunchOptions::shared().headless = true;
    VXDesktopGLView* view = VXDesktopGLView::viewWithFrame(VXRect(0, 0, 800, 480), kVXColorFormatRGB565,
                                                           GL_DEPTH24_STENCIL8_OES);
    if (!view) {
        std::fprintf(stderr, "no headless GL view\n");
        return 1;
    }
    const char* backend = view->context()->backendName();

    int status = 0;
    {
        SoakApplication app;
        if (!app.applicationDidFinishLaunching()) return 1;
        VXDirectorCaller::sharedDirectorCaller()->startMainLoop();
        VXRunLoop& loop = VXRunLoop::main();
        loop.runRefreshes(kWarmUpFrames);
        const long warmUp = residentKB();
        long peak = warmUp;
        for (long done = kWarmUpFrames; done < frames;) {
            const long step = frames - done < kSampleEvery ? frames - done : kSampleEvery;
            if (loop.runRefreshes(step) != step) {
                std::fprintf(stderr, "the run loop stopped early\n");
                return 1;
            }
            done += step;
            const long now = residentKB();
            if (now > peak) peak = now;
        }
        const double growth = double(peak - warmUp) / 1024.0;
        const bool flat = growth <= limitMB;
        std::printf("soak %s %ld frames: warm-up %.1f MB, peak %.1f MB, growth %.1f MB (limit %.1f MB): %s\n",
                    backend, frames, warmUp / 1024.0, peak / 1024.0, growth, limitMB, flat ? "flat" : "GROWS");
        status = flat ? 0 : 1;
        VXDirector::sharedDirector()->end();
        loop.runRefreshes(1);
    }
    if (VXDesktopGLView* left = VXDesktopGLView::sharedEGLView()) left->removeFromSuperview();
    return status;
}
