// A skeleton file in its JSON form (".ExportJson"): one armature with its bones and their sprite
// displays, the animation of the same name with its movements and per-bone key frames, the
// textures' sizes and pivots, and the sprite sheets the loader reads with it. Key frames are
// relative to the bone's rest transform (the file's version is 0.3 or newer); rotations are in
// radians.
#ifndef TAMBER_RESGEN_RESSKELETON_H
#define TAMBER_RESGEN_RESSKELETON_H

#include <string>
#include <vector>

namespace resgen {

class ResSkeleton {
public:
    struct Key {
        int frame = 0;
        float x = 0, y = 0;
        float rotation = 0;  // radians, clockwise as the editor turns
        float scaleX = 1, scaleY = 1;
        int alpha = 255;  // written only when some key of the track is not opaque
        int display = 0;  // -1 hides the bone
    };

    /** `version` as the file states it; 1.1 and up reads key colours. */
    explicit ResSkeleton(std::string name, float version = 1.1f);

    const std::string& name() const { return m_name; }

    /** A sprite display is a frame name of a listed sheet ("x.png"); the texture entry named
     *  like the frame without ".png" carries the size and the pivot (0..1 from the bottom left)
     *  the skin is placed by. */
    void bone(const std::string& name, const std::string& parent, float x, float y, int z,
              const std::vector<std::string>& displays);
    void texture(const std::string& name, float width, float height, float pivotX, float pivotY);
    /** Sheets the loader reads with the file, relative to the file's folder ("x0.plist"). */
    void sheet(const std::string& configFilePath) { m_sheets.push_back(configFilePath); }

    /** A movement of `duration` frames (at 60 per second); `to` is the blend in from the pose shown. */
    void movement(const std::string& name, int duration, bool loop, int to = 4);
    /** The key frames of `bone` in the latest movement. */
    void track(const std::string& bone, const std::vector<Key>& keys);

    std::vector<std::string> movementNames() const;
    bool loops(const std::string& movement) const;

    std::string json() const;

private:
    struct Bone {
        std::string name, parent;
        float x, y;
        int z;
        std::vector<std::string> displays;
    };
    struct Texture {
        std::string name;
        float width, height, pivotX, pivotY;
    };
    struct Track {
        std::string bone;
        std::vector<Key> keys;
    };
    struct Movement {
        std::string name;
        int duration;
        bool loop;
        int to;
        std::vector<Track> tracks;
    };

    std::string m_name;
    float m_version;
    std::vector<Bone> m_bones;
    std::vector<Texture> m_textures;
    std::vector<std::string> m_sheets;
    std::vector<Movement> m_movements;
};

}  // namespace resgen

#endif  // TAMBER_RESGEN_RESSKELETON_H
