// The one door from the game to the cross-promotion client (SarvoAdSDK). When the client is not
// part of the build, every call only logs what it would have asked for.
#ifndef TAMBER_PUBLIC_SARVOBRIDGE_H
#define TAMBER_PUBLIC_SARVOBRIDGE_H

#include <string>

/** The client's application id, key and channel. */
extern const char* const kSarvoAppId;
extern const char* const kSarvoAppKey;
extern const char* const kSarvoChannel;

/** The client's ad server ("http://host:port", no final "/"); empty keeps the client's default. */
void sarvoSetServer(const std::string& baseUrl);
/** The application's name and build version the client reports with every request. */
void sarvoSetApplication(const std::string& name, const std::string& version);
/** Starts (or restarts, on every activation) the client with the game's id, key and channel. */
void startSarvoAdSDK();
/** The client's banner carousel at the point (0, 0) of the root view. */
void sarvoDisplayBanner();
/** The client's intercut picture over the root view. */
void sarvoDisplayInterCut();
/** The client's offer wall. */
void sarvoShowWallOffer();

#endif  // TAMBER_PUBLIC_SARVOBRIDGE_H
