/*
 * A node that holds a row of boards. setSprite adds a board and starts a once-a-second check, and
 * that check removes the whole row after it has scrolled past world x -800.
 */
#include "Game/DangBan.h"

#include "vexa.h"

#include "Game/RunEffects.h"

using namespace vexa;

DangBan::DangBan() {}

DangBan::~DangBan() {}

DangBan* DangBan::create() {
    DangBan* row = new DangBan();
    if (row->init()) {
        row->autorelease();
        return row;
    }
    delete row;
    return nullptr;
}

bool DangBan::init() { return VXNode::init(); }

void DangBan::setSprite(const char* frameName) {
    VXSprite* board = RunEffects::sprite(frameName);
    board->setAnchorPoint(VXPoint(0, 0));
    board->setPositionY(15);
    addChild(board);
    schedule(schedule_selector(DangBan::removeSelf), 1.0f);
}

void DangBan::removeSelf(float) {
    VXNode* parent = getParent();
    if (!parent) return;
    // The position is converted through the parent, so the parent's own scrolling counts toward
    // the -800 limit.
    if (parent->convertToWorldSpace(getPosition()).x < -800) removeFromParentAndCleanup(true);
}
