// The root node of a screen: the director runs one scene at a time.
#ifndef VEXA_LAYERS_SCENES_TRANSITIONS_NODES_VXSCENE_H
#define VEXA_LAYERS_SCENES_TRANSITIONS_NODES_VXSCENE_H

#include "base_nodes/VXNode.h"

NS_VX_BEGIN

/** A scene has the window's size, anchor (0.5, 0.5) and its anchor ignored for position, so
 *  its space is world space. */
class VXScene : public VXNode {
public:
    VXScene();
    virtual ~VXScene();

    /** A new autoreleased scene of the window's size, or null. */
    static VXScene* create();
    /** Takes the director's window size as content size. */
    virtual bool init();

    /** True for a scene that drives the exit and entry of the scenes it links itself: the
     *  director then only swaps the references when switching to or from it. */
    virtual bool isTransitionScene() const { return false; }
};

NS_VX_END

#endif  // VEXA_LAYERS_SCENES_TRANSITIONS_NODES_VXSCENE_H
