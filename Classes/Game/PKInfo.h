// The outcome of a versus run, handed by value to the versus result window.
#ifndef TAMBER_GAME_PKINFO_H
#define TAMBER_GAME_PKINFO_H

#include "Public/Enumerate.h"

namespace Structure {

struct PKInfo {
    Enumerate::PlayerType selfType;
    Enumerate::PlayerType pkerType;
    int selfPoints;
    int pkerPoints;
    int distance;  // metres of the run

    PKInfo() : selfType(Enumerate::PlayerType(0)), pkerType(Enumerate::PlayerType(0)), selfPoints(0), pkerPoints(0), distance(0) {}
    PKInfo(Enumerate::PlayerType self, Enumerate::PlayerType pker, int ownPoints, int pkerPts, int metres)
        : selfType(self), pkerType(pker), selfPoints(ownPoints), pkerPoints(pkerPts), distance(metres) {}
};

}  // namespace Structure

#endif  // TAMBER_GAME_PKINFO_H
