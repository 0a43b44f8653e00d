// A scene of moving sprites for the desktop shell to show until the game's own scenes exist:
// needs no resource files (its textures are drawn here) and runs on the director's actions.
#ifndef TAMBER_PROJ_LINUX_SPRITEDEMO_H
#define TAMBER_PROJ_LINUX_SPRITEDEMO_H

#include <cmath>
#include <vector>

#include "vexa.h"

namespace tamber {

namespace demo {

// A 32 × 32 disc of `rgb` with a soft edge and a lighter spot, straight alpha.
inline vexa::VXTexture2D* discTexture(unsigned char r, unsigned char g, unsigned char b) {
    std::vector<unsigned char> rgba(32 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const float dx = x - 15.5f, dy = y - 15.5f;
            const float edge = 15.5f - std::sqrt(dx * dx + dy * dy);
            const float alpha = edge < 0 ? 0 : (edge > 1 ? 1 : edge);
            const float light = std::sqrt((dx + 6) * (dx + 6) + (dy + 6) * (dy + 6)) < 5 ? 0.5f : 0;
            unsigned char* p = &rgba[(y * 32 + x) * 4];
            p[0] = static_cast<unsigned char>(r + (255 - r) * light);
            p[1] = static_cast<unsigned char>(g + (255 - g) * light);
            p[2] = static_cast<unsigned char>(b + (255 - b) * light);
            p[3] = static_cast<unsigned char>(alpha * 255);
        }
    }
    vexa::VXTexture2D* texture = new vexa::VXTexture2D();
    texture->initWithData(rgba.data(), vexa::kVXTexture2DPixelFormat_RGBA8888, 32, 32, vexa::VXSize(32, 32));
    texture->autorelease();
    return texture;
}

// Four 16 × 16 frames side by side: a bar turning half a turn (after which it looks the same)
// in four steps.
inline vexa::VXTexture2D* spinnerSheet() {
    std::vector<unsigned char> rgba(64 * 16 * 4, 0);
    for (int frame = 0; frame < 4; ++frame) {
        const float angle = frame * 0.7853982f;  // a quarter of a half turn per frame
        const float c = std::cos(angle), s = std::sin(angle);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const float dx = x - 7.5f, dy = y - 7.5f;
                const float along = dx * c + dy * s, across = -dx * s + dy * c;
                if (std::fabs(along) < 7 && std::fabs(across) < 2) {
                    unsigned char* p = &rgba[(y * 64 + frame * 16 + x) * 4];
                    p[0] = 255;
                    p[1] = 230;
                    p[2] = 120;
                    p[3] = 255;
                }
            }
        }
    }
    vexa::VXTexture2D* texture = new vexa::VXTexture2D();
    texture->initWithData(rgba.data(), vexa::kVXTexture2DPixelFormat_RGBA8888, 64, 16, vexa::VXSize(64, 16));
    texture->autorelease();
    return texture;
}

}  // namespace demo

/**
 * A dark backdrop; 120 discs of one texture in a batch node (one draw call), drifting and
 * bouncing at different speeds in three z layers; four large tinted and flipped plain sprites
 * swaying in front; and a spinner in the middle played by a frame animation. `size` is the
 * design size (800 × 480 for the game).
 */
inline vexa::VXScene* createSpriteDemoScene(const vexa::VXSize& size) {
    using namespace vexa;
    VXScene* scene = VXScene::create();
    scene->addChild(VXLayerColor::create(vxc4(20, 24, 48, 255), size.width, size.height), -10);

    VXSpriteBatchNode* batch = VXSpriteBatchNode::createWithTexture(demo::discTexture(90, 170, 255), 120);
    scene->addChild(batch);
    const vxColor3B tints[] = {{255, 255, 255}, {255, 200, 120}, {160, 255, 170}};
    for (int i = 0; i < 120; ++i) {
        VXSprite* disc = VXSprite::createWithTexture(batch->getTexture());
        const int layer = i % 3;
        disc->setColor(tints[layer]);
        disc->setScale(0.5f + 0.25f * layer);
        disc->setPosition(VXPoint(std::fmod(i * 97.0f, size.width), std::fmod(i * 61.0f, size.height)));
        const float dx = (i % 7 - 3) * 40.0f + 20, dy = (i % 5 - 2) * 30.0f + 15;
        VXActionInterval* drift = VXMoveBy::create(1.5f + (i % 4) * 0.5f, VXPoint(dx, dy));
        disc->runAction(VXRepeatForever::create(VXSequence::createWithTwoActions(drift, drift->reverse())));
        batch->addChild(disc, layer);
    }

    VXTexture2D* big = demo::discTexture(255, 110, 90);
    for (int i = 0; i < 4; ++i) {
        VXSprite* sprite = VXSprite::createWithTexture(big);
        sprite->setScale(2.5f);
        sprite->setFlipX(i % 2 == 1);
        sprite->setFlipY(i >= 2);
        sprite->setOpacity(200);
        sprite->setPosition(VXPoint(size.width * (0.2f + 0.2f * i), size.height * 0.25f));
        VXActionInterval* sway = VXRotateBy::create(1.0f, i % 2 ? 30.0f : -30.0f);
        sprite->runAction(VXRepeatForever::create(VXSequence::createWithTwoActions(sway, sway->reverse())));
        scene->addChild(sprite, 5);
    }

    VXTexture2D* sheet = demo::spinnerSheet();
    VXAnimation* spin = VXAnimation::create();
    for (int frame = 0; frame < 4; ++frame) {
        spin->addSpriteFrame(VXSpriteFrame::createWithTexture(sheet, VXRect(frame * 16.0f, 0, 16, 16), false,
                                                              VXPointZero, VXSize(16, 16)));
    }
    spin->setDelayPerUnit(0.08f);
    VXSprite* spinner = VXSprite::createWithTexture(sheet);
    spinner->setDisplayFrame(static_cast<VXAnimationFrame*>(spin->getFrames()->objectAtIndex(0))->getSpriteFrame());
    spinner->setScale(4);
    spinner->setPosition(VXPoint(size.width / 2, size.height / 2));
    spinner->runAction(VXRepeatForever::create(VXAnimate::create(spin)));
    scene->addChild(spinner, 10);
    return scene;
}

}  // namespace tamber

#endif  // TAMBER_PROJ_LINUX_SPRITEDEMO_H
