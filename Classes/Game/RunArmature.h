// The run's access to skeletal armatures: creation that survives missing skeleton data (a log
// line and null), and movement calls that accept a null armature. Every movement is started
// with the defaults −1, −1, −1 and the easing taken from the movement.
#ifndef TAMBER_GAME_RUNARMATURE_H
#define TAMBER_GAME_RUNARMATURE_H

#include "foundation/VXObject.h"

namespace vexa {
class VXNode;
}

/** Movement listener of the run's classes: the armature, the event type (0 start, 1 complete,
 *  2 loop complete) and the movement's name. */
typedef void (vexa::VXObject::*RunMovementListener)(vexa::VXNode*, int, const char*);
#define runMovement_selector(_SELECTOR) static_cast<RunMovementListener>(&_SELECTOR)

namespace RunArmature {

enum { kMovementStart = 0, kMovementComplete = 1, kMovementLoopComplete = 2 };

/** Registers the image, sprite sheet and skeleton file with the armature data manager. */
void addFileInfo(const char* image, const char* sheet, const char* skeleton);
/** The armature of that name (autoreleased), or null with a log line. Armatures are handed
 *  around as nodes; the functions below accept only nodes made here, or null. */
vexa::VXNode* create(const char* name);
void play(vexa::VXNode* armature, const char* movement);
void playIndex(vexa::VXNode* armature, int index);
/** Sets, or with a null target clears, the movement listener. */
void setListener(vexa::VXNode* armature, vexa::VXObject* target, RunMovementListener listener);
void pause(vexa::VXNode* armature);
void resume(vexa::VXNode* armature);
bool isPlaying(vexa::VXNode* armature);

}  // namespace RunArmature

#endif  // TAMBER_GAME_RUNARMATURE_H
