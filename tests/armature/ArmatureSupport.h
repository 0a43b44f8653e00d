// Shared by the armature tests: sprite frames over textures made in memory, skeleton data built
// in code and registered for one test, a fixture that owns the caches and GL state, and a
// recorder of movement and frame events.
#ifndef VEXA_TESTS_ARMATURE_ARMATURESUPPORT_H
#define VEXA_TESTS_ARMATURE_ARMATURESUPPORT_H

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "VXBundleGLTest.h"
#include "VXDrawHelpers.h"
#include "VXFileBytes.h"
#include "VXGeometryPrint.h"
#include "VXPixels.h"
#include "VexaExtensions.h"
#include "vexa.h"

namespace armaturetest {

using namespace vexa;
using namespace vexa::extension;
using namespace vexa::testkit;

/** Seconds of one editor frame: an update of this length advances the clocks by exactly 1. */
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPi = 3.14159265f;

// Textures and sprite frames.

/** A texture of one colour, without premultiplied alpha; autoreleased. */
inline VXTexture2D* solidTexture(unsigned w, unsigned h, uint8_t r, uint8_t g, uint8_t b) {
    VXTexture2D* texture = new VXTexture2D();
    const std::string pixels = rgbaPixels(size_t(w) * h, r, g, b);
    EXPECT_TRUE(texture->initWithData(pixels.data(), kVXTexture2DPixelFormat_RGBA8888, w, h, VXSize(w, h)));
    texture->autorelease();
    return texture;
}

/** Adds frames of `texture` to the sprite-frame cache, each (name, rect in pixels, rows from
 *  the top). */
inline void addFrames(VXTexture2D* texture, const std::vector<std::pair<std::string, VXRect>>& frames) {
    VXDictionary* entries = VXDictionary::create();
    for (const auto& f : frames) {
        VXDictionary* entry = VXDictionary::create();
        const VXRect& r = f.second;
        entry->setObject(VXString::createWithFormat("%g", r.origin.x), "x");
        entry->setObject(VXString::createWithFormat("%g", r.origin.y), "y");
        entry->setObject(VXString::createWithFormat("%g", r.size.width), "width");
        entry->setObject(VXString::createWithFormat("%g", r.size.height), "height");
        entry->setObject(VXString::createWithFormat("%d", int(r.size.width)), "originalWidth");
        entry->setObject(VXString::createWithFormat("%d", int(r.size.height)), "originalHeight");
        entries->setObject(entry, f.first);
    }
    VXDictionary* root = VXDictionary::create();
    root->setObject(entries, "frames");
    VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithDictionary(root, texture);
}

/** One 16 × 16 sheet texture of four squares, "red.png", "green.png", "blue.png" and
 *  "white.png", and a second texture holding "yellow.png" and "cyan.png" (each 16 × 16). */
inline void addStandardFrames() {
    VXTexture2D* sheet = new VXTexture2D();
    std::string pixels;
    for (int row = 0; row < 16; ++row) {
        pixels += rgbaPixels(16, 255, 0, 0) + rgbaPixels(16, 0, 255, 0) + rgbaPixels(16, 0, 0, 255) +
                  rgbaPixels(16, 255, 255, 255);
    }
    EXPECT_TRUE(sheet->initWithData(pixels.data(), kVXTexture2DPixelFormat_RGBA8888, 64, 16, VXSize(64, 16)));
    sheet->autorelease();
    addFrames(sheet, {{"red.png", VXRect(0, 0, 16, 16)},
                      {"green.png", VXRect(16, 0, 16, 16)},
                      {"blue.png", VXRect(32, 0, 16, 16)},
                      {"white.png", VXRect(48, 0, 16, 16)}});

    VXTexture2D* other = new VXTexture2D();
    pixels.clear();
    for (int row = 0; row < 16; ++row) pixels += rgbaPixels(16, 255, 255, 0) + rgbaPixels(16, 0, 255, 255);
    EXPECT_TRUE(other->initWithData(pixels.data(), kVXTexture2DPixelFormat_RGBA8888, 32, 16, VXSize(32, 16)));
    other->autorelease();
    addFrames(other, {{"yellow.png", VXRect(0, 0, 16, 16)}, {"cyan.png", VXRect(16, 0, 16, 16)}});
}

// Skeleton data.

/** One key frame, built by chained setters: Key(10).at(5, 0).show(1). */
struct Key {
    explicit Key(int frame) : frameIndex(frame) {}
    Key& at(float px, float py) {
        x = px;
        y = py;
        return *this;
    }
    Key& rotate(float radians) {
        skewX = radians;
        skewY = -radians;
        return *this;
    }
    Key& scale(float sx, float sy) {
        scaleX = sx;
        scaleY = sy;
        return *this;
    }
    Key& show(int index) {
        display = index;
        return *this;
    }
    Key& z(int order) {
        zOrder = order;
        return *this;
    }
    Key& ease(int type, std::vector<float> params = {}) {
        easing = type;
        easingParams = std::move(params);
        return *this;
    }
    Key& hold() {
        tween = false;
        return *this;
    }
    Key& event(const std::string& name) {
        eventName = name;
        return *this;
    }
    Key& nested(const std::string& name) {
        movement = name;
        return *this;
    }
    Key& blend(unsigned src, unsigned dst) {
        blendFunc = {src, dst};
        return *this;
    }
    Key& colour(int ca, int cr, int cg, int cb) {
        useColor = true;
        a = ca;
        r = cr;
        g = cg;
        b = cb;
        return *this;
    }
    Key& turns(float count) {
        tweenRotate = count;
        return *this;
    }

    int frameIndex;
    float x = 0, y = 0, skewX = 0, skewY = 0, scaleX = 1, scaleY = 1, tweenRotate = 0;
    int display = 0;
    int zOrder = 0;
    int easing = TWEEN_LINEAR;
    std::vector<float> easingParams;
    bool tween = true;
    std::string eventName, movement;
    vxBlendFunc blendFunc = {1, 771};
    bool useColor = false;
    int a = 255, r = 255, g = 255, b = 255;
};

/** A display of a bone: a sprite frame by default. */
struct Display {
    Display(const char* displayName) : name(displayName) {}  // NOLINT: a sprite by its name
    Display(const std::string& displayName, int displayType) : name(displayName), type(displayType) {}
    std::string name;
    int type = VX_DISPLAY_SPRITE;
    VXBaseData* skin = nullptr;  // transform of a sprite relative to its bone; not owned
};

inline Display armatureDisplay(const std::string& name) { return Display(name, VX_DISPLAY_ARMATURE); }
inline Display particleDisplay(const std::string& path) { return Display(path, VX_DISPLAY_PARTICLE); }

/** An armature description and its movements, registered under one name while it lives. */
class ArmatureDef {
public:
    explicit ArmatureDef(const std::string& armatureName, float version = 0.3f) : name(armatureName) {
        armature = VXArmatureData::create();
        armature->retain();
        armature->name = name;
        armature->dataVersion = version;
        animation = VXAnimationData::create();
        animation->retain();
        animation->name = name;
    }
    ~ArmatureDef() {
        VXArmatureDataManager* manager = VXArmatureDataManager::sharedArmatureDataManager();
        if (manager->getArmatureData(name.c_str()) == armature) manager->removeArmatureData(name.c_str());
        if (manager->getAnimationData(name.c_str()) == animation) manager->removeAnimationData(name.c_str());
        armature->release();
        animation->release();
    }
    ArmatureDef(const ArmatureDef&) = delete;
    ArmatureDef& operator=(const ArmatureDef&) = delete;

    /** A bone resting at (x, y) under `parent` ("" for a top bone). */
    VXBoneData* bone(const std::string& boneName, const std::string& parent, float x = 0, float y = 0,
                     std::vector<Display> displays = {}, int z = 0) {
        VXBoneData* data = new VXBoneData();
        data->init();
        data->name = boneName;
        data->parentName = parent;
        data->x = x;
        data->y = y;
        data->zOrder = z;
        for (const Display& d : displays) {
            VXDisplayData* display = nullptr;
            if (d.type == VX_DISPLAY_SPRITE) {
                VXSpriteDisplayData* sprite = new VXSpriteDisplayData();
                if (d.skin) sprite->skinData.copy(d.skin);
                display = sprite;
            } else if (d.type == VX_DISPLAY_ARMATURE) {
                display = new VXArmatureDisplayData();
            } else {
                display = new VXParticleDisplayData();
            }
            display->displayName = d.name;
            data->addDisplayData(display);
            display->release();
        }
        armature->addBoneData(data);
        data->release();
        return data;
    }

    VXMovementData* movement(const std::string& movementName, int duration, int durationTo = 0, int durationTween = 0,
                             bool loop = true, int easing = TWEEN_LINEAR, float scale = 1) {
        VXMovementData* data = new VXMovementData();
        data->name = movementName;
        data->duration = duration;
        data->durationTo = durationTo;
        data->durationTween = durationTween;
        data->loop = loop;
        data->tweenEasing = static_cast<VXTweenType>(easing);
        data->scale = scale;
        animation->addMovement(data);
        data->release();
        return data;
    }

    /** Key frames of one bone in the movement, in time order. */
    VXMovementBoneData* track(VXMovementData* movementData, const std::string& boneName, const std::vector<Key>& keys,
                              float delay = 0, float scale = 1) {
        VXMovementBoneData* data = new VXMovementBoneData();
        data->init();
        data->name = boneName;
        data->delay = delay;
        data->scale = scale;
        for (size_t i = 0; i < keys.size(); ++i) {
            const Key& k = keys[i];
            VXFrameData* frame = new VXFrameData();
            frame->frameIndex = k.frameIndex;
            frame->duration = (i + 1 < keys.size() ? keys[i + 1].frameIndex : movementData->duration) - k.frameIndex;
            frame->x = k.x;
            frame->y = k.y;
            frame->skewX = k.skewX;
            frame->skewY = k.skewY;
            frame->scaleX = k.scaleX;
            frame->scaleY = k.scaleY;
            frame->tweenRotate = k.tweenRotate;
            frame->zOrder = k.zOrder;
            frame->displayIndex = k.display;
            frame->tweenEasing = static_cast<VXTweenType>(k.easing);
            if (!k.easingParams.empty()) {
                frame->easingParamCount = static_cast<int>(k.easingParams.size());
                frame->easingParams = new float[k.easingParams.size()];
                for (size_t p = 0; p < k.easingParams.size(); ++p) frame->easingParams[p] = k.easingParams[p];
            }
            frame->isTween = k.tween;
            frame->event = k.eventName;
            frame->movement = k.movement;
            frame->blendFunc = k.blendFunc;
            frame->useColor = k.useColor;
            frame->a = k.a;
            frame->r = k.r;
            frame->g = k.g;
            frame->b = k.b;
            data->addFrameData(frame);
            frame->release();
        }
        data->duration = static_cast<float>(movementData->duration);
        movementData->addMovementBoneData(data);
        data->release();
        return data;
    }

    /** Registers the armature and its movements under the name. */
    void add() {
        VXArmatureDataManager* manager = VXArmatureDataManager::sharedArmatureDataManager();
        manager->addArmatureData(name.c_str(), armature);
        manager->addAnimationData(name.c_str(), animation);
    }

    std::string name;
    VXArmatureData* armature;
    VXAnimationData* animation;
};

/** Image pivots and contours registered under image names while the test runs. */
class TextureDef {
public:
    TextureDef(const std::string& imageName, float pivotX, float pivotY,
               const std::vector<std::vector<VXPoint>>& contours = {})
        : name(imageName) {
        data = new VXTextureData();
        data->init();
        data->name = name;
        data->pivotX = pivotX;
        data->pivotY = pivotY;
        for (const auto& polygon : contours) {
            VXContourData* contour = new VXContourData();
            contour->init();
            for (VXPoint p : polygon) contour->addVertex(&p);
            data->addContourData(contour);
            contour->release();
        }
        VXArmatureDataManager::sharedArmatureDataManager()->addTextureData(name.c_str(), data);
    }
    ~TextureDef() {
        VXArmatureDataManager::sharedArmatureDataManager()->removeTextureData(name.c_str());
        data->release();
    }
    TextureDef(const TextureDef&) = delete;
    TextureDef& operator=(const TextureDef&) = delete;

    std::string name;
    VXTextureData* data;
};

// Events.

/** Records movement and frame events as text: "start walk", "complete walk", "loop walk",
 *  "frame hit 2 7" (event, origin frame, current frame). */
class EventRecorder : public VXObject {
public:
    void listen(VXArmature* armature) {
        armature->getAnimation()->setMovementEventCallFunc(this, movementEvent_selector(EventRecorder::onMovement));
        armature->getAnimation()->setFrameEventCallFunc(this, frameEvent_selector(EventRecorder::onFrame));
    }
    void onMovement(VXArmature* armature, MovementEventType type, const char* name) {
        static const char* const kinds[] = {"start", "complete", "loop"};
        log.push_back(std::string(kinds[type]) + " " + name);
        if (onMovementHook) onMovementHook(armature, type, name);
    }
    void onFrame(VXBone* bone, const char* name, int origin, int current) {
        log.push_back("frame " + std::string(name) + " " + std::to_string(origin) + " " + std::to_string(current));
        if (onFrameHook) onFrameHook(bone, name);
    }
    /** The entries since the last call. */
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    std::vector<std::string> log;
    std::function<void(VXArmature*, MovementEventType, const char*)> onMovementHook;
    std::function<void(VXBone*, const char*)> onFrameHook;
};

// Fixture.

/** Fresh caches, standard sprite frames and GL in a known state around every test; the
 *  autorelease pool is drained and the director ended afterwards. */
class ArmatureTest : public BundleGLTest {
protected:
    void SetUp() override {
        BundleGLTest::SetUp();
        addStandardFrames();
    }
    void TearDown() override {
        for (VXObject* object : kept) object->release();
        kept.clear();
        VXPoolManager::sharedPoolManager()->pop();
        defs.clear();
        VXDirector::sharedDirector()->end();
        VXDirector::sharedDirector()->mainLoop();
        BundleGLTest::TearDown();
    }

    /** A description registered (once `add` is called) until the test ends. */
    ArmatureDef& def(const std::string& name, float version = 0.3f) {
        defs.emplace_back(new ArmatureDef(name, version));
        return *defs.back();
    }

    /** Holds `object` until the test ends and drains the autorelease pool, so that what the
     *  test lets go of is freed at once. */
    template <typename T>
    T* keep(T* object) {
        if (object) {
            object->retain();
            kept.push_back(object);
        }
        VXPoolManager::sharedPoolManager()->pop();
        return object;
    }

    std::vector<std::unique_ptr<ArmatureDef>> defs;
    std::vector<VXObject*> kept;
};

/** The bone's armature-space translation. */
inline VXPoint origin(VXBone* bone) {
    const VXAffineTransform t = bone->nodeToArmatureTransform();
    return VXPoint(t.tx, t.ty);
}

inline ::testing::AssertionResult near(const VXPoint& a, const VXPoint& b, float tolerance = 1e-3f) {
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

inline ::testing::AssertionResult nearRect(const VXRect& a, const VXRect& b, float tolerance = 1e-3f) {
    ::testing::AssertionResult o = near(a.origin, b.origin, tolerance);
    if (!o) return o;
    return near(VXPoint(a.size.width, a.size.height), VXPoint(b.size.width, b.size.height), tolerance);
}

/** Steps the armature `frames` editor frames, one update each. */
inline void step(VXArmature* armature, int frames = 1) {
    for (int i = 0; i < frames; ++i) armature->update(kFrame);
}

}  // namespace armaturetest

#endif  // VEXA_TESTS_ARMATURE_ARMATURESUPPORT_H
