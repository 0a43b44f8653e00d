// Small textures and read-back helpers for the render-texture, clipping and grid tests.
#ifndef VEXA_TESTS_MISC_NODES_MISCNODESSUPPORT_H
#define VEXA_TESTS_MISC_NODES_MISCNODESSUPPORT_H

#include <vector>

#include "../layers/LayersSupport.h"
#include "VXPixels.h"

namespace vexa {
namespace miscnodestest {

/** An RGBA8888 texture of w x h pixels: the left half `left`, the right half `right`
 *  (straight alpha). One reference for the caller. */
inline VXTexture2D* halvesTexture(int w, int h, testkit::RGBA left, testkit::RGBA right) {
    std::vector<unsigned char> pixels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const testkit::RGBA& c = x < w / 2 ? left : right;
            pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
        }
    }
    VXTexture2D* t = new VXTexture2D();
    t->initWithData(pixels.data(), kVXTexture2DPixelFormat_RGBA8888, w, h, VXSize(w, h));
    t->setAliasTexParameters();  // sharp halves
    return t;
}

/** A sprite showing `texture` with its bottom-left corner at (x, y). */
inline VXSprite* spriteAt(VXTexture2D* texture, float x, float y) {
    VXSprite* s = VXSprite::createWithTexture(texture);
    s->setAnchorPoint(VXPoint(0, 0));
    s->setPosition(VXPoint(x, y));
    return s;
}

/** The pixels of `texture`, read through a frame buffer of the test's own. */
inline testkit::Frame readTexture(VXTexture2D* texture) {
    GLint old = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
    testkit::Frame f = testkit::readFrame(static_cast<int>(texture->getPixelsWide()),
                                          static_cast<int>(texture->getPixelsHigh()));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(old));
    glDeleteFramebuffers(1, &fbo);
    return f;
}

}  // namespace miscnodestest
}  // namespace vexa

#endif  // VEXA_TESTS_MISC_NODES_MISCNODESSUPPORT_H
