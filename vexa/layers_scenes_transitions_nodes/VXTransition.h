// Scenes that carry the screen from the running scene to another one over a duration.
#ifndef VEXA_LAYERS_SCENES_TRANSITIONS_NODES_VXTRANSITION_H
#define VEXA_LAYERS_SCENES_TRANSITIONS_NODES_VXTRANSITION_H

#include "layers_scenes_transitions_nodes/VXScene.h"
#include "vxTypes.h"

NS_VX_BEGIN

/** Tag of the colour layer a running fade adds over both scenes. */
static const int kSceneFade = static_cast<int>(0xFADEFADE);

/**
 * Run by the director as its scene: draws the outgoing scene (the one running when it was made)
 * and the incoming one together, then hands the director over to the incoming scene. It drives
 * both scenes' life cycles itself: the incoming scene enters when the transition does, the
 * outgoing one exits (and is cleaned up, after a replaceScene) when the transition leaves.
 * Touches reach nobody while it runs. Used once.
 *
 * A transition to the scene that is already running (or to no scene) is refused: it enters
 * and cleans up nothing and hands the director straight back to the running scene.
 */
class VXTransitionScene : public VXScene {
public:
    VXTransitionScene();
    virtual ~VXTransitionScene();

    virtual void draw();
    virtual void onEnter();
    virtual void onExit();
    virtual void cleanup();

    /** False, with a log line, when `scene` is null or already running. */
    virtual bool initWithDuration(float t, VXScene* scene);
    /** Puts the incoming scene on top. */
    virtual void sceneOrder();

    virtual bool isTransitionScene() const { return true; }

    /** Shows the incoming scene, hides the outgoing one, resets both, and hands over at the
     *  next scheduler tick. */
    void finish();
    void hideOutShowIn();

    /** Null when the transition was refused. */
    VXScene* getInScene() { return m_pInScene; }
    VXScene* getOutScene() { return m_pOutScene; }
    float getDuration() { return m_fDuration; }

protected:
    void setNewScene(float dt);

    VXScene* m_pInScene;
    VXScene* m_pOutScene;
    float m_fDuration;
    bool m_bIsInSceneOnTop;
    bool m_bIsSendCleanupToScene;
};

/**
 * Fades the screen to a colour (black by default) over the first half of the duration, swaps
 * the scenes under the opaque colour, and fades back to the incoming scene over the second half.
 */
class VXTransitionFade : public VXTransitionScene {
public:
    VXTransitionFade();
    virtual ~VXTransitionFade();

    /** Always returns the transition, even when it is refused. */
    static VXTransitionFade* create(float duration, VXScene* scene, const vxColor3B& color);
    /** Through black. */
    static VXTransitionFade* create(float duration, VXScene* scene);

    virtual void onEnter();
    virtual void onExit();

    /** Always true. */
    virtual bool initWithDuration(float t, VXScene* scene, const vxColor3B& color);
    virtual bool initWithDuration(float t, VXScene* scene);

    const vxColor4B& getColor() const { return m_tColor; }

protected:
    vxColor4B m_tColor;  // alpha always 0: the layer starts transparent
};

NS_VX_END

#endif  // VEXA_LAYERS_SCENES_TRANSITIONS_NODES_VXTRANSITION_H
