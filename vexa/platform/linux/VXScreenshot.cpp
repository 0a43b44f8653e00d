/*
 * Reads the bound GL frame buffer into RGBA bytes and encodes RGBA pixels into a PNG file with
 * libpng, turning each failure into a reason string. vxSaveScreenshot chains the two, and because
 * vxReadPixels yields the bottom row first it asks vxWritePNG to flip the rows. libpng reports
 * errors by a longjmp from pngWriteError back to the setjmp in encodePng. The libpng structures
 * therefore live in a PngWriteJob owned by vxWritePNG, whose destructor frees them however
 * encoding ended.
 */
#include "platform/linux/VXScreenshot.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/VXCommon.h"
#include "platform/VXGL.h"

NS_VX_BEGIN

namespace {

// What must survive a longjmp out of libpng: the encoding frame owns nothing itself.
struct PngWriteJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[200] = {0};  // why libpng gave up

    ~PngWriteJob() {
        // Runs after a longjmp too, because the job lives in vxWritePNG's frame, not in the one
        // jumped out of.
        if (png) png_destroy_write_struct(&png, &info);
    }
};

void pngWriteError(png_structp png, png_const_charp message) {
    PngWriteJob* job = static_cast<PngWriteJob*>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof job->message, "%s", message ? message : "error");
    // An error handler must not return to libpng: this jumps back to the setjmp in encodePng,
    // which then returns false.
    png_longjmp(png, 1);
}
// Warnings are dropped.
void pngWriteWarning(png_structp, png_const_charp) {}

// False with the job's message set.
__attribute__((noinline)) bool encodePng(FILE* fp, const uint8_t* rgba, int width, int height, bool bottomUp,
                                         PngWriteJob* job) {
    // The job is the error pointer that pngWriteError reads back to store the message.
    job->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, job, pngWriteError, pngWriteWarning);
    if (job->png) job->info = png_create_info_struct(job->png);
    if (!job->png || !job->info) {
        std::snprintf(job->message, sizeof job->message, "out of memory");
        return false;
    }
    // Placed after the structures exist, since png_jmpbuf needs job->png; any libpng call below
    // that fails lands back here with a nonzero value.
    if (setjmp(png_jmpbuf(job->png))) return false;
    png_structp png = job->png;
    png_init_io(png, fp);
    png_set_IHDR(png, job->info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, job->info);
    // Rows are width*4 bytes with no padding. With bottomUp the buffer's last row is written
    // first: for height 3, rows 2, 1, 0.
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int row = 0; row < height; ++row) {
        const int src = bottomUp ? height - 1 - row : row;
        png_write_row(png, const_cast<png_bytep>(rgba + stride * src));
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<uint8_t> vxReadPixels(int x, int y, int width, int height) {
    std::vector<uint8_t> rgba;
    // Negative sizes count as zero: width -5 and height 10 give 0 bytes, so the result is empty
    // and GL is not touched.
    const size_t bytes = static_cast<size_t>(width > 0 ? width : 0) * (height > 0 ? height : 0) * 4;
    try {
        rgba.resize(bytes);
    } catch (const std::bad_alloc&) {
        return rgba;
    }
    if (rgba.empty()) return rgba;
    // Alignment 1 makes GL pack rows tightly, matching the stride encodePng assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

bool vxWritePNG(const std::string& path, const uint8_t* rgba, int width, int height, bool bottomUp, std::string* why) {
    std::string reason;
    if (!rgba || width <= 0 || height <= 0) {
        reason = "no pixels";
    } else if (FILE* fp = std::fopen(path.c_str(), "wbe")) {
        struct stat st;
        // Checked before encoding, so a failed write only ever removes a regular file.
        const bool regular = ::fstat(::fileno(fp), &st) == 0 && S_ISREG(st.st_mode);
        PngWriteJob job;
        const bool encoded = encodePng(fp, rgba, width, height, bottomUp, &job);
        // fclose flushes buffered output, so a full disk may show up only here; errno is captured
        // at once.
        const int closeError = std::fclose(fp) == 0 ? 0 : errno;
        // Half a picture is none (a device or a pipe named there is left alone).
        if ((!encoded || closeError != 0) && regular) std::remove(path.c_str());
        if (!encoded) {
            reason = std::string("cannot encode it: ") + job.message;
        } else if (closeError != 0) {
            reason = std::string("cannot finish it: ") + std::strerror(closeError);
        }
    } else {
        reason = std::string("cannot open it: ") + std::strerror(errno);
    }
    if (reason.empty()) return true;
    // A caller that asks for the reason gets it in place of the log line.
    if (why) {
        *why = reason;
    } else {
        VXLog("no PNG written to %s: %s", path.c_str(), reason.c_str());
    }
    return false;
}

bool vxSaveScreenshot(const std::string& path, int width, int height, std::string* why) {
    std::string unused;
    // With no `why`, the reason goes into a local and is discarded; since vxWritePNG then receives
    // a non-null `why`, it logs nothing either.
    if (!why) why = &unused;
    if (width <= 0 || height <= 0) {
        *why = "no pixels";
        return false;
    }
    // A frame too large for the memory left fails this screenshot only.
    try {
        const std::vector<uint8_t> rgba = vxReadPixels(0, 0, width, height);
        if (rgba.empty()) {
            *why = "no memory for its " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
            return false;
        }
        // true for bottomUp, because glReadPixels returns the bottom row first.
        return vxWritePNG(path, rgba.data(), width, height, true, why);
    } catch (const std::bad_alloc&) {
        *why = "no memory";
        return false;
    }
}

NS_VX_END
