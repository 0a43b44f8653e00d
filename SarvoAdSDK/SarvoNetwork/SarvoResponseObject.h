// A reply as the reply decoder made it: raw bytes, a JSON value or a parsed XML document; for a
// request whose replies come scrambled, also the reply unscrambled, made off the main thread.
#ifndef SARVO_SARVONETWORK_SARVORESPONSEOBJECT_H
#define SARVO_SARVONETWORK_SARVORESPONSEOBJECT_H

#include <rapidjson/document.h>

#include <memory>
#include <string>

namespace tinyxml2 {
class XMLDocument;
}

struct SarvoResponseObject {
    enum Kind { kNone, kBytes, kJSON, kXML };
    Kind kind = kNone;
    std::string bytes;  // the body as received, for every kind
    std::string source;  // where it came from (the address, no query), named by log lines
    std::shared_ptr<rapidjson::Document> json;
    std::shared_ptr<tinyxml2::XMLDocument> xml;

    // Set by `unscramble`.
    bool unscrambled = false;
    std::string plainText;  // empty for a damaged reply
    std::shared_ptr<rapidjson::Document> plainJson;  // null when the text is not JSON

    bool isNone() const { return kind == kNone; }
    /** The reply unscrambling of the ad server's replies: the bytes taken as text and passed
     *  through `decrypt`, then the text read as JSON. Any thread. */
    void unscramble();
    /** Unscrambled to nothing or to empty text: a damaged reply. */
    bool isDamaged() const { return unscrambled && plainText.empty(); }
};

#endif  // SARVO_SARVONETWORK_SARVORESPONSEOBJECT_H
