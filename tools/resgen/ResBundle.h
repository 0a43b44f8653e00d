// The folder the generator writes into, and the list of every file it wrote with the reader the
// game opens it with, so a test can open each one through the engine.
#ifndef TAMBER_RESGEN_RESBUNDLE_H
#define TAMBER_RESGEN_RESBUNDLE_H

#include <map>
#include <set>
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

/** What a bundle check looks for in a file once the engine has read it. */
enum class Check {
    Frame,        // a sprite frame `name` in the sheet plist
    Widget,       // layout: widget `name` ("parent/child" for a direct child), of kind `detail` when given
                  //   ("Button", "ImageView", "LabelAtlas", "LoadingBar", "Layout", "ScrollView", ...)
    Animation,    // layout: UI animation `name` under the layout's file name
    Armature,     // skeleton: armature `name` registered by the file
    Movement,     // skeleton: movement `name` of armature `detail`; `detail2` "loop" or "once" when it matters
    ObjectGroup,  // tile map: object group `name`
};

/** One name the game looks up in a written file; the bundle checks walk these. */
struct Expectation {
    std::string path;  // the file, relative to the bundle
    Check check;
    std::string name;
    std::string detail;
    std::string detail2;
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

    /** Records a name the game looks up in `relPath` (written before or after), for the checks. */
    void expect(const std::string& relPath, Check check, const std::string& name, const std::string& detail = "",
                const std::string& detail2 = "");
    const std::vector<Expectation>& expectations() const { return m_expectations; }

    /** Records the lines of text painted into a picture, for the checks of what a player reads:
     *  `picture` is a picture file, or "<sheet plist>#<frame>" for a frame of a sheet. */
    void painted(const std::string& picture, std::vector<std::string> lines);
    /** The lines recorded for `picture` (see painted), in the order they were drawn; null when
     *  the picture was not recorded. */
    const std::vector<std::string>* paintedLines(const std::string& picture) const;

private:
    std::string m_root;
    std::vector<WrittenFile> m_files;
    std::set<std::string> m_paths;
    std::vector<Expectation> m_expectations;
    std::map<std::string, std::vector<std::string>> m_painted;
};

}  // namespace resgen

#endif  // TAMBER_RESGEN_RESBUNDLE_H
