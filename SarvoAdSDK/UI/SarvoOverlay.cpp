#include "UI/SarvoOverlay.h"

#include "VXDirector.h"
#include "base_nodes/VXNode.h"

vexa::VXNode* SarvoOverlay::hostFor(vexa::VXNode* host) {
    if (host) return host;
    vexa::VXDirector* director = vexa::VXDirector::sharedDirector();
    vexa::VXNode* node = director->getNotificationNode();
    if (!node) {
        node = vexa::VXNode::create();
        node->onEnter();  // nothing else enters the notification node, and its views need to run
        node->onEnterTransitionDidFinish();
        director->setNotificationNode(node);
    }
    return node;
}
