// Counts the GL calls engine code makes, by entry point, while it is installed, and the bytes of
// the 2D textures given pixels meanwhile (level 0 as uploaded; deleted ones leave the sum). Calls
// still reach the driver, so drawing and read-back keep working.
#ifndef VEXA_TESTS_KIT_VXGLSPY_H
#define VEXA_TESTS_KIT_VXGLSPY_H

#include <map>
#include <string>
#include <vector>

namespace vexa {
namespace testkit {

class GLSpy {
public:
    GLSpy();   // installs itself into vexa::vxgl
    ~GLSpy();  // restores the driver table
    GLSpy(const GLSpy&) = delete;
    GLSpy& operator=(const GLSpy&) = delete;

    /** Calls of `name` ("DrawElements", "glDrawElements" also accepted) since the last reset. */
    int count(const std::string& name) const;
    /** Every call in order, by name without the "gl" prefix. */
    const std::vector<std::string>& calls() const { return m_calls; }
    int total() const { return static_cast<int>(m_calls.size()); }
    void reset();

    /** Bytes of the textures uploaded while installed that are not deleted yet. */
    long long textureBytes() const { return m_textureBytes; }
    /** The most `textureBytes` has been since installed or since `resetPeak`. */
    long long peakTextureBytes() const { return m_peakTextureBytes; }
    void resetPeak() { m_peakTextureBytes = m_textureBytes; }

    static void record(const char* name);
    static void noteBind(unsigned target, unsigned texture);
    static void noteActive(unsigned unit);
    static void noteUpload(unsigned target, int level, int width, int height, unsigned format, unsigned type);
    static void noteDelete(int n, const unsigned* textures);

private:
    std::map<std::string, int> m_counts;
    std::vector<std::string> m_calls;
    std::map<unsigned, unsigned> m_bound;            // texture unit -> 2D texture
    std::map<unsigned, long long> m_textureSizes;  // texture -> bytes of level 0
    unsigned m_unit = 0;
    long long m_textureBytes = 0;
    long long m_peakTextureBytes = 0;
};

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_KIT_VXGLSPY_H
