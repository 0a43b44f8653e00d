/*
 * Collects an armature's bones, textures and animation movements and serialises them as a single
 * JSON text. Bones, textures and movements are kept in call order and written in that order. Each
 * track attaches to the most recently declared movement, so a movement must be declared before its
 * tracks. json writes fixed identity values for the fields the builder does not set, and
 * movementNames and loops answer queries from the stored movements.
 */
#include "ResSkeleton.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace resgen {

namespace {

// Prints with four significant digits, so 123.456 becomes "123.5". Magnitudes below 5e-5 become
// exactly zero first, so tiny negatives print as "0".
std::string num(float v) {
    if (std::fabs(v) < 5e-5f) v = 0;  // no "-0"
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4g", static_cast<double>(v));
    return buffer;
}

// Wraps the text in double quotes without changing its contents.
std::string quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

ResSkeleton::ResSkeleton(std::string name, float version) : m_name(std::move(name)), m_version(version) {}

void ResSkeleton::bone(const std::string& name, const std::string& parent, float x, float y, int z,
                       const std::vector<std::string>& displays) {
    m_bones.push_back(Bone{name, parent, x, y, z, displays});
}

void ResSkeleton::texture(const std::string& name, float width, float height, float pivotX, float pivotY) {
    m_textures.push_back(Texture{name, width, height, pivotX, pivotY});
}

// Starts with no tracks; the track calls that follow fill it.
void ResSkeleton::movement(const std::string& name, int duration, bool loop, int to) {
    m_movements.push_back(Movement{name, duration, loop, to, {}});
}

// Tracks always join the last movement, so calling order decides which movement owns which bone
// keys.
void ResSkeleton::track(const std::string& bone, const std::vector<Key>& keys) {
    if (m_movements.empty()) throw std::runtime_error(m_name + ": a track before any movement");
    m_movements.back().tracks.push_back(Track{bone, keys});
}

std::vector<std::string> ResSkeleton::movementNames() const {
    std::vector<std::string> names;
    for (const Movement& m : m_movements) names.push_back(m.name);
    return names;
}

// Returns the loop flag of the first movement with this name, and false for an unknown name.
bool ResSkeleton::loops(const std::string& movement) const {
    for (const Movement& m : m_movements)
        if (m.name == movement) return m.loop;
    return false;
}

std::string ResSkeleton::json() const {
    // The version appears twice, once as the quoted string strVersion and once as a bare number.
    std::string s = "{\n  \"content_scale\": 1,\n  \"armature_data\": [{\"name\": " + quoted(m_name) +
                    ", \"strVersion\": " + quoted(num(m_version)) + ", \"version\": " + num(m_version) +
                    ", \"bone_data\": [";
    for (size_t i = 0; i < m_bones.size(); ++i) {
        const Bone& b = m_bones[i];
        // Each element after the first is prefixed with a comma. Scale is fixed at 1 and skew at
        // 0, and every display is type 0 with one identity skin.
        s += std::string(i ? "," : "") + "\n    {\"name\": " + quoted(b.name) + ", \"parent\": " + quoted(b.parent) +
             ", \"x\": " + num(b.x) + ", \"y\": " + num(b.y) + ", \"z\": " + std::to_string(b.z) +
             ", \"cX\": 1, \"cY\": 1, \"kX\": 0, \"kY\": 0, \"display_data\": [";
        for (size_t d = 0; d < b.displays.size(); ++d) {
            s += std::string(d ? ", " : "") + "{\"name\": " + quoted(b.displays[d]) +
                 ", \"displayType\": 0, \"skin_data\": [{\"x\": 0, \"y\": 0, \"cX\": 1, \"cY\": 1, \"kX\": 0, \"kY\": "
                 "0}]}";
        }
        s += "]}";
    }
    s += "]}],\n  \"animation_data\": [{\"name\": " + quoted(m_name) + ", \"mov_data\": [";
    for (size_t i = 0; i < m_movements.size(); ++i) {
        const Movement& m = m_movements[i];
        // drTW repeats the duration, and the tween easing and scale are fixed at 0 and 1.
        s += std::string(i ? "," : "") + "\n    {\"name\": " + quoted(m.name) +
             ", \"dr\": " + std::to_string(m.duration) + ", \"lp\": " + (m.loop ? "true" : "false") +
             ", \"to\": " + std::to_string(m.to) + ", \"drTW\": " + std::to_string(m.duration) +
             ", \"twE\": 0, \"sc\": 1, \"mov_bone_data\": [";
        for (size_t t = 0; t < m.tracks.size(); ++t) {
            const Track& track = m.tracks[t];
            bool coloured = false;
            // A track counts as coloured if any of its keys has alpha other than 255.
            for (const Key& k : track.keys) coloured = coloured || k.alpha != 255;
            s += std::string(t ? "," : "") + "\n      {\"name\": " + quoted(track.bone) +
                 ", \"dl\": 0, \"frame_data\": [";
            for (size_t k = 0; k < track.keys.size(); ++k) {
                const Key& key = track.keys[k];
                // kX carries the rotation and kY its negation.
                s += std::string(k ? ", " : "") + "{\"fi\": " + std::to_string(key.frame) + ", \"x\": " + num(key.x) +
                     ", \"y\": " + num(key.y) + ", \"cX\": " + num(key.scaleX) + ", \"cY\": " + num(key.scaleY) +
                     ", \"kX\": " + num(key.rotation) + ", \"kY\": " + num(-key.rotation) +
                     ", \"dI\": " + std::to_string(key.display) + ", \"twE\": 0";
                // Once a track is coloured, every key in it carries a colour with full red, green
                // and blue, including keys at alpha 255.
                if (coloured)
                    s += ", \"color\": {\"a\": " + std::to_string(key.alpha) + ", \"r\": 255, \"g\": 255, \"b\": 255}";
                s += "}";
            }
            s += "]}";
        }
        s += "]}";
    }
    s += "]}],\n  \"texture_data\": [";
    for (size_t i = 0; i < m_textures.size(); ++i) {
        const Texture& t = m_textures[i];
        s += std::string(i ? "," : "") + "\n    {\"name\": " + quoted(t.name) + ", \"width\": " + num(t.width) +
             ", \"height\": " + num(t.height) + ", \"pX\": " + num(t.pivotX) + ", \"pY\": " + num(t.pivotY) + "}";
    }
    s += "],\n  \"config_file_path\": [";
    // Sheet paths are written as a quoted list, in stored order.
    for (size_t i = 0; i < m_sheets.size(); ++i) s += std::string(i ? ", " : "") + quoted(m_sheets[i]);
    return s + "]\n}\n";
}

}  // namespace resgen
