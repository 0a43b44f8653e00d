// The game's two doors to advertising. Each call picks one service by chance from the
// platform's uniform random source: showAd for advertisements that give nothing, showVedioAd
// for rewarded ones whose completion runs the caller's success callback. Main thread.
#ifndef TAMBER_PUBLIC_ADBRIDGE_H
#define TAMBER_PUBLIC_ADBRIDGE_H

#include "Public/Enumerate.h"

namespace vexa {
class VXCallFunc;
class VXObject;
}  // namespace vexa

/** 0 banner (cross-promotion), 1 interstitial (cross-promotion one time in five, else the
 *  display SDK's when ready and none is on screen), 2 offer wall (cross-promotion). */
void showAd(AdType type);

/** A rewarded advertisement: the display SDK's rewarded interstitial or the video SDK, one
 *  time in two each. The count is not read. Non-null callbacks are retained and replace the
 *  kept ones; the success callback runs at most once, when a reward completes; the failure
 *  callback never runs. */
void showVedioAd(int count, vexa::VXCallFunc* succeed, vexa::VXCallFunc* failed);

/** Runs the kept success callback once, then releases and forgets it; false when none was kept. */
bool runAdSucceedFun();
/** When the kept success callback calls `from` (a reward it started is still playing), keeps
 *  `to` (retained) in its place and returns true; otherwise nothing changes. */
bool handOverAdSucceedFun(const vexa::VXObject* from, vexa::VXCallFunc* to);
/** Releases both kept callbacks (end of the process, tests). */
void releaseAdCallbacks();

/** The alert shown when no advertisement is ready, and the reward notice. */
void showNoAdReadyAlert();
void showRewardNotice();

#endif  // TAMBER_PUBLIC_ADBRIDGE_H
