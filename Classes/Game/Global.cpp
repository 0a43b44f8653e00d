/*
 * Holds the single run record as a function-local static.
 */
#include "Global.h"

Global::Global()
    : runningScene(nullptr), missionIndex(0), gameModel(0), runState(0), stars(0), dailyTaskKind(0),
      pkGoodsClass(0), pkPrize(0) {}

Global* Global::instance() {
    static Global s_instance;
    return &s_instance;
}
