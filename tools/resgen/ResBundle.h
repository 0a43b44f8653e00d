// The folder the generator writes into, and the list of every file it wrote with the reader the
// game opens it with, so a test can open each one through the engine.
#ifndef TAMBER_RESGEN_RESBUNDLE_H
#define TAMBER_RESGEN_RESBUNDLE_H

#include <string>
#include <vector>

namespace resgen {

/** How the game opens a file (what a check reads it with). */
enum class FileKind { Image, SheetPlist, Texture, Layout, LayoutAtlas, Skeleton, TileMap, Tileset, Particle, Sound, Other };

struct WrittenFile {
    std::string path;  // relative to the bundle folder, '/' separated
    FileKind kind;
    size_t bytes;
};

class ResBundle {
public:
    explicit ResBundle(std::string root);

    const std::string& root() const { return m_root; }

    /** Writes `bytes` to root/relPath, making folders; the same path twice is a generator fault
     *  (throws std::runtime_error). */
    void write(const std::string& relPath, const std::string& bytes, FileKind kind);
    bool has(const std::string& relPath) const;

    const std::vector<WrittenFile>& files() const { return m_files; }
    size_t totalBytes() const;

private:
    std::string m_root;
    std::vector<WrittenFile> m_files;
};

}  // namespace resgen

#endif  // TAMBER_RESGEN_RESBUNDLE_H
