// Where the client's views go when the shell names no host: the director's notification node,
// drawn over every scene. When there is none, an entered plain node is installed as it.
#ifndef SARVO_UI_SARVOOVERLAY_H
#define SARVO_UI_SARVOOVERLAY_H

namespace vexa {
class VXNode;
}

class SarvoOverlay {
public:
    /** `host` itself, or the notification node when `host` is null. */
    static vexa::VXNode* hostFor(vexa::VXNode* host);
};

#endif  // SARVO_UI_SARVOOVERLAY_H
