#include "MenuFlows.h"

#include "Game/Player.h"
#include "GameDriver.h"

using namespace vexa;

namespace playkit {

bool takeSignIn(GameDriver& game) {
    if (!game.waitFor("the sign-in window", [&] { return game.openWindow("DailyWindow") != nullptr; }, 900)) return false;
    if (!game.waitWidget("btn_lingqu")) return false;
    // The window flies in: its button takes touches before it has arrived.
    game.step(90);
    return game.settle();
}

bool onMenu(GameDriver& game) {
    return game.onScreen("ModeScene") || game.onScreen("LevelScene") || game.onScreen("ReadyScene") ||
           game.onScreen("WorldScene");
}

bool leaveRun(GameDriver& game) {
    for (int frame = 0; frame < 3000; frame += 20) {
        if (onMenu(game)) return true;
        bool tapped = false;
        for (const char* button : {"continue", "closeBtn", "btn_confirm", "btn_countie", "yesbtn"}) {
            ui::Widget* w = game.shownWidget(button);
            if (w && GameDriver::shown(w) && w->isTouchEnabled()) {
                tapped = game.tap(button);
                break;
            }
        }
        Player* runner = Player::sharePlayer();
        if (!tapped && game.sceneName() == "GameScene" && runner && !runner->isInDie() && !runner->isTaskDone()) {
            if (!game.findNode("PauseBoard")) {
                game.back();
            } else {
                // The board's "leave" lies a quarter of its height below the centre, right of it.
                game.tapAt(400 + 80, 240 - 70);
            }
        }
        game.step(20);
    }
    game.fail("the run was not left");
    return false;
}

}  // namespace playkit
