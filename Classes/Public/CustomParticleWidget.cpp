/*
 * Wraps one quad particle system as a widget. initRenderer makes an empty system above the widget,
 * and setParticlePlist fills it from a description file. The widget keeps its own reference
 * besides the node tree's; the destructor or removeAllChildren releases it, and after the latter
 * getParticleSystem is null and loads only log.
 */
#include "Public/CustomParticleWidget.h"

#include "particle_nodes/VXParticleSystemQuad.h"
#include "platform/VXCommon.h"

using namespace vexa;

CustomParticleWidget::CustomParticleWidget() {}

CustomParticleWidget::~CustomParticleWidget() { VX_SAFE_RELEASE(m_pParticleSystem); }

CustomParticleWidget* CustomParticleWidget::create() {
    CustomParticleWidget* widget = new CustomParticleWidget();
    if (!widget->init()) {
        delete widget;
        return nullptr;
    }
    widget->autorelease();
    return widget;
}

bool CustomParticleWidget::init() { return ui::Widget::init(); }

void CustomParticleWidget::initRenderer() {
    ui::Widget::initRenderer();
    VXParticleSystemQuad* particles = new VXParticleSystemQuad();
    // An empty system: it emits nothing until a description file is loaded.
    if (!particles->init()) {
        particles->release();
        return;
    }
    m_pParticleSystem = particles;  // keeps the construction reference
    addNode(particles, getZOrder() + 1, -1);
}

void CustomParticleWidget::setParticlePlist(const char* file) {
    if (!m_pParticleSystem) {
        VXLog("CustomParticleWidget: no particle system to load \"%s\" into", file ? file : "");
        return;
    }
    // A null name counts as a failed load, and the remembered name changes only on success, so
    // getParticlePlist keeps the last file that loaded.
    if (!file || !m_pParticleSystem->initWithFile(file)) {
        VXLog("CustomParticleWidget: cannot load the particle description \"%s\"", file ? file : "");
        return;
    }
    m_plistFile = file;
}

void CustomParticleWidget::removeAllChildren() {
    // Nulling the pointer leaves the destructor's release nothing to release again.
    VX_SAFE_RELEASE_NULL(m_pParticleSystem);
    ui::Widget::removeAllChildren();
}
