/*
 * GL helpers for making a 2D texture and clearing pending errors before an upload.
 */
#include "textures/vxTextureGL.h"

#include "shaders/vxGLStateCache.h"

NS_VX_BEGIN

GLuint vxGenTexture2D(GLint minFilter) {
    GLuint name = 0;
    glGenTextures(1, &name);
    vxGLBindTexture2D(name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

void vxDropGLErrors() {
    // Capped at eight reads, so the loop ends even if GL keeps reporting errors.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

NS_VX_END
