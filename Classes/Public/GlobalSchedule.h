// The online-time counter: a node that is in no scene but keeps a one-second timer on the
// engine's scheduler, so the count goes on across scene changes and runs. It stops while the
// director is paused.
#ifndef TAMBER_PUBLIC_GLOBALSCHEDULE_H
#define TAMBER_PUBLIC_GLOBALSCHEDULE_H

#include "base_nodes/VXNode.h"

class GlobalSchedule : public vexa::VXNode {
public:
    /** Creates the one instance (the arguments are not read). It is owned by nothing. */
    static void start(float, float);
    /** Destroys the instance (tests; the game keeps it to the end of the process). */
    static void stop();

    GlobalSchedule(float, float);
    ~GlobalSchedule() override;

    void onEnter() override;
    /** While online rewards are on and g_OnLineTime is below 3600: one more second, saved as
     *  "olTimes". */
    void globalUpdate(float dt);

    static GlobalSchedule* m_pSchedule;
};

#endif  // TAMBER_PUBLIC_GLOBALSCHEDULE_H
