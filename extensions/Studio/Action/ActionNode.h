// One animated widget of an editor UI animation: its keyframe tracks and the engine action built
// from them.
#ifndef VEXA_EXTENSIONS_STUDIO_ACTION_ACTIONNODE_H
#define VEXA_EXTENSIONS_STUDIO_ACTION_ACTIONNODE_H

#include <rapidjson/document.h>

#include "Studio/Action/ActionFrame.h"
#include "foundation/VXArray.h"
#include "foundation/VXObject.h"

namespace vexa {

class VXNode;
class VXSequence;
class VXSpawn;

namespace extension {

class DocLoader;
struct stExpDocNode;

/**
 * Finds its widget by action tag and keeps up to five tracks of keyframes for it (move, scale,
 * rotation, tint, fade). Each track becomes a sequence of eased "to" actions, timed by the frame
 * index differences times the unit time, and the tracks run side by side in one spawn. Every
 * track starts at time 0 with its own first keyframe, applied at once, whatever its index.
 *
 * The widget is not retained; a widget that goes away unbinds itself (`forgetObject`). A
 * pass running when its widget goes never finishes. A node without a widget or without frames
 * builds nothing, plays nothing and counts as done.
 */
class ActionNode : public VXObject {
public:
    ActionNode();
    virtual ~ActionNode();

    /** Puts the widget at its keyframe state at `fTime` seconds, without running actions. A
     *  track before its first keyframe shows that keyframe; after its last it is left alone. */
    virtual void updateActionToTimeLine(float fTime);
    /** Runs a fresh sequence around the spawn on the widget. */
    virtual void playAction();
    virtual void stopAction();
    /** Reads the action tag and the frames of one JSON node entry, then binds the widget. */
    virtual void initWithDictionary(const rapidjson::Value& dic, VXObject* root);
    /** The same from the binary layout form. */
    virtual void initWithBinary(DocLoader* pLoader, stExpDocNode* pNode, VXObject* root);
    /** True when nothing runs, or when what was last played has finished. */
    virtual bool isActionDoneOnce();
    /** The bound widget as a node, or null. */
    virtual VXNode* getActionNode();
    /** Builds the spawn from the tracks; null without a widget or without frames. */
    virtual VXSpawn* refreshActionProperty();
    virtual void runAction();
    /** Binds the first widget of the tree under `root` (pre-order) with this node's tag. */
    virtual void initActionNodeFromRoot(VXObject* root);
    /** Starts `destFrame`'s action (from `srcFrame` where given) on the widget and evaluates it
     *  once at `fDelayTime`, a fraction of `fDuration`. */
    virtual void easingToFrame(float fDuration, float fDelayTime, ActionFrame* srcFrame, ActionFrame* destFrame);

    void setActionTag(int tag) { m_actionTag = tag; }
    int getActionTag() const { return m_actionTag; }
    /** Binds a widget; not retained. */
    void setObject(VXObject* node);
    /** Unbinds every node bound to `object`, which is going away. */
    static void forgetObject(VXObject* object);
    /** Stores the unit time and rebuilds the action. */
    void setUnitTime(float fTime);
    float getUnitTime() const { return m_unitTime; }
    /** The earliest first keyframe index of the tracks; 0 without frames. */
    int getFirstFrameIndex();
    /** The latest last keyframe index of the tracks; 0 without frames. */
    int getLastFrameIndex();
    /** The frames of track `type` (a FrameType); null for another number. */
    VXArray* getFrames(int type);

    /** A decimal integer as atoi reads it (leading digits; 0 for none or null), held to the int
     *  range like every editor file's integers (textToInt). */
    static int valueToInt(const char* value);
    /** A decimal number as atof reads it (0 for none or null). */
    static float valueToFloat(const char* value);

private:
    float m_unitTime;
    int m_actionTag;
    VXObject* m_object;       // the widget, not retained
    VXSpawn* m_actionSpawn;   // retained
    VXSequence* m_action;     // the running sequence, retained
    VXArray* m_frameArray;    // the five tracks, retained
    int m_frameArrayNum;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ACTION_ACTIONNODE_H
