// A reply as the reply decoder made it: raw bytes, a JSON value or a parsed XML document.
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
    std::shared_ptr<rapidjson::Document> json;
    std::shared_ptr<tinyxml2::XMLDocument> xml;

    bool isNone() const { return kind == kNone; }
};

#endif  // SARVO_SARVONETWORK_SARVORESPONSEOBJECT_H
