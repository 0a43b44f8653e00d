// The client's small retained view model, drawn by the engine. A view has a frame in points
// with the origin at the top left of its superview, a background colour, an optional border,
// optional clipping to its bounds, and subviews. A root view (added to an engine node) takes
// the screen's touches over its frame and hands each touch to the deepest subview that wants
// it. Views never change the engine's state beyond their own nodes.
#ifndef SARVO_UI_SARVOVIEW_H
#define SARVO_UI_SARVOVIEW_H

#include "layers_scenes_transitions_nodes/VXLayer.h"

class SarvoView : public vexa::VXLayerRGBA {
public:
    static SarvoView* create();
    static SarvoView* createWithFrame(const vexa::VXRect& frame);
    bool init() override;

    /** Origin at the top left of the superview, in points. */
    void setFrame(const vexa::VXRect& frame);
    const vexa::VXRect& getFrame() const { return m_frame; }
    vexa::VXRect getBounds() const { return vexa::VXRect(0, 0, m_frame.size.width, m_frame.size.height); }

    /** Drawn under the subviews; alpha 0 draws nothing. */
    void setBackgroundColor(const vexa::vxColor4B& color);
    vexa::vxColor4B getBackgroundColor() const { return m_background; }
    /** The whole view's opacity, subviews included (0 to 1). */
    void setAlpha(float alpha);
    float getAlpha() { return getOpacity() / 255.f; }
    void setBorder(const vexa::vxColor4B& color, float width);
    void setClipsToBounds(bool clips) { m_clips = clips; }
    void setHidden(bool hidden) { setVisible(!hidden); }
    bool isHidden() { return !isVisible(); }
    void setUserInteractionEnabled(bool enabled) { m_interactive = enabled; }
    bool isUserInteractionEnabled() const { return m_interactive; }

    /** Adds `view` on top of the others. */
    void addSubview(SarvoView* view);
    void removeFromSuperview();
    /** The superview when it is a SarvoView. */
    SarvoView* getSuperview();
    bool isInsideView() { return getParent() != nullptr; }

    /** Makes this view take the screen's touches that begin inside its frame (all touches when
     *  `modal`), before handlers of a higher `priority` number. */
    void setTouchRoot(bool root, int priority = -200, bool modal = false);

    // Touches in this view's coordinates (top-left origin). A view that returns true from
    // touchBegan receives the rest of that touch; false hands it to the superview.
    virtual bool touchBegan(const vexa::VXPoint& point);
    virtual void touchMoved(const vexa::VXPoint& point);
    virtual void touchEnded(const vexa::VXPoint& point);
    virtual void touchCancelled();

    /** The deepest visible, interactive view containing `point` (own coordinates). */
    SarvoView* hitTest(const vexa::VXPoint& point);
    /** A point of the design surface (GL coordinates) in this view's coordinates. */
    vexa::VXPoint pointFromWorld(const vexa::VXPoint& world);

    /** Places the node in its parent from the frame (call after the parent's size changed). */
    void layoutInParent();
    /** Called after the frame changed: place what is not a subview. */
    virtual void layoutSubviews() {}

    void onEnter() override;
    void visit() override;
    bool vxTouchBegan(vexa::VXTouch* touch, vexa::VXEvent* event) override;
    void vxTouchMoved(vexa::VXTouch* touch, vexa::VXEvent* event) override;
    void vxTouchEnded(vexa::VXTouch* touch, vexa::VXEvent* event) override;
    void vxTouchCancelled(vexa::VXTouch* touch, vexa::VXEvent* event) override;
    void registerWithTouchDispatcher() override;

protected:
    SarvoView();
    /** Height of what the frame's y is measured in. */
    float parentHeight();

    vexa::VXRect m_frame;
    void updateDecoration();

    vexa::vxColor4B m_background = {0, 0, 0, 0};
    vexa::VXLayerColor* m_backgroundLayer = nullptr;
    vexa::VXLayerColor* m_borderLayers[4] = {nullptr, nullptr, nullptr, nullptr};
    vexa::vxColor4B m_borderColor = {0, 0, 0, 0};
    float m_borderWidth = 0;
    bool m_clips = false;
    bool m_interactive = true;
    bool m_modal = false;
    int m_rootPriority = -200;
    SarvoView* m_touchTarget = nullptr;  // retained while a touch lasts
};

#endif  // SARVO_UI_SARVOVIEW_H
