#include "Public/SarvoBridge.h"

#include "platform/VXCommon.h"

const char* const kSarvoAppId = "162621430";
const char* const kSarvoAppKey = "";
const char* const kSarvoChannel = "09671940";

void startSarvoAdSDK() {
    vexa::VXLog("cross-promotion client not built in: start(%s, \"%s\", %s) skipped", kSarvoAppId, kSarvoAppKey,
                kSarvoChannel);
}

void sarvoDisplayBanner() { vexa::VXLog("cross-promotion client not built in: no banner"); }
void sarvoDisplayInterCut() { vexa::VXLog("cross-promotion client not built in: no intercut"); }
void sarvoShowWallOffer() { vexa::VXLog("cross-promotion client not built in: no offer wall"); }
