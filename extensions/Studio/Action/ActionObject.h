// One named animation of a layout file: its animated widgets, timing, playing and end check.
#ifndef VEXA_EXTENSIONS_STUDIO_ACTION_ACTIONOBJECT_H
#define VEXA_EXTENSIONS_STUDIO_ACTION_ACTIONOBJECT_H

#include <string>

#include <rapidjson/document.h>

#include "foundation/VXArray.h"
#include "foundation/VXObject.h"

namespace vexa {

class VXCallFunc;
class VXScheduler;

namespace extension {

class ActionNode;
class DocLoader;
struct stExpDocNode;

/**
 * Plays its nodes' actions from time 0 and checks once per frame, from a timer on the director's
 * scheduler, whether every node is done; then it runs the completion callback once and, when
 * looping, plays again (a callback belongs to the first pass only). The timer runs after the
 * engine's action manager has stepped the frame, so the check sees the frame's state.
 *
 * Widgets are not retained. Widgets that go away leave their nodes unbound: a pass they were in
 * never finishes, and a later play of the object finishes at once, as a node without a widget does.
 */
class ActionObject : public VXObject {
public:
    ActionObject();
    virtual ~ActionObject();

    void setName(const char* name);
    const char* getName() const { return m_name.c_str(); }
    void setLoop(bool bLoop) { m_loop = bLoop; }
    bool getLoop() const { return m_loop; }
    /** Seconds per frame index; handed to every node, which rebuilds its action. */
    void setUnitTime(float fTime);
    float getUnitTime() const { return m_unitTime; }

    /** Reads one "actionlist" entry; its nodes bind to widgets of the tree under `root`. A
     *  missing "unittime" reads as 0: the animation then jumps to its end at once. */
    void initWithDictionary(const rapidjson::Value& dic, VXObject* root);
    /** The same from the binary layout form; a missing "unittime" keeps 0.1 s here. */
    void initWithBinary(DocLoader* pLoader, stExpDocNode* pNode, VXObject* root);

    /** Stops, puts every widget at time 0, runs the nodes and schedules the end check. A pending
     *  callback stays pending. */
    void play();
    /** As play(), then `func` (retained) replaces any pending callback, which is dropped unrun. */
    void play(VXCallFunc* func);
    /** Stops the nodes and the end check; a pending callback stays for the next play. */
    void stop();
    /** Puts every widget at its state at `fTime` seconds. */
    void updateToFrameByTime(float fTime);
    /** The end check, once per frame while playing. */
    void simulationActionUpdate(float dt);

    /** The nodes, one per animated widget, in file order. */
    VXArray* getActionNodeList() const { return m_actionNodeList; }

private:
    VXArray* m_actionNodeList;
    std::string m_name;
    bool m_loop;
    float m_unitTime;
    VXScheduler* m_pScheduler;  // retained
    VXCallFunc* m_callback;     // retained while pending
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ACTION_ACTIONOBJECT_H
