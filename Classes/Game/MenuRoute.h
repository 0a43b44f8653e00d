// The way out of a run: replaces the running scene with a menu scene under a 0.5 s fade.
#ifndef TAMBER_GAME_MENUROUTE_H
#define TAMBER_GAME_MENUROUTE_H

namespace vexa {
class VXScene;
}

class MenuRoute {
public:
    enum Target { kLevelMap, kVersusLobby, kReady, kRoles };

    /** The target's new scene, or null (logged) when it cannot be built. */
    static vexa::VXScene* createScene(Target target);
    /** Replaces the running scene with `scene` under a 0.5 s fade; nothing for null. */
    static void replaceWith(vexa::VXScene* scene);
    static void replaceWith(Target target) { replaceWith(createScene(target)); }
};

#endif  // TAMBER_GAME_MENUROUTE_H
