#include "platform/linux/VXImageDecoder.h"

#include <png.h>
#include <stdio.h>  // jpeglib.h needs FILE and size_t first
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/VXCommon.h"
#include "platform/VXImageLimits.h"

NS_VX_BEGIN

namespace {

void premultiply(unsigned char* rgba, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i, rgba += 4) {
        const unsigned a = rgba[3];
        if (a == 255) continue;
        rgba[0] = static_cast<unsigned char>((rgba[0] * a + 127) / 255);
        rgba[1] = static_cast<unsigned char>((rgba[1] * a + 127) / 255);
        rgba[2] = static_cast<unsigned char>((rgba[2] * a + 127) / 255);
    }
}

// ---- PNG ----

struct PngSource {
    const unsigned char* bytes;
    size_t length;
    size_t offset;
};

// State that must survive a longjmp out of libpng lives behind a pointer, never in registers.
struct PngJob {
    unsigned char* pixels = nullptr;
    png_bytep* rows = nullptr;
    unsigned width = 0, height = 0;
    bool hasAlpha = false;
    bool refused = false;  // for its size, before anything was allocated
    std::string refusal;
    std::string why;  // libpng's message when it gave up
};

// Whether the header's size is refused, the reason kept in the job: a frame that libpng may
// longjmp out of must own no memory itself.
__attribute__((noinline)) bool refuseSize(PngJob* job, png_uint_32 width, png_uint_32 height) {
    job->refusal = vxEncodedImageRefusal(width, height);
    job->refused = !job->refusal.empty();
    return job->refused;
}

void pngRead(png_structp png, png_bytep out, png_size_t count) {
    PngSource* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > src->length - src->offset) png_error(png, "truncated");
    std::memcpy(out, src->bytes + src->offset, count);
    src->offset += count;
}

void pngError(png_structp png, png_const_charp message) {
    static_cast<PngJob*>(png_get_error_ptr(png))->why = std::string("PNG: ") + (message ? message : "error");
    png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

bool decodePng(const unsigned char* bytes, size_t length, PngJob* job) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, pngError, pngWarning);
    if (!png) {
        job->why = "PNG: out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource src{bytes, length, 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        delete[] job->rows;
        delete[] job->pixels;
        job->rows = nullptr;
        job->pixels = nullptr;
        return false;
    }
    png_set_read_fn(png, &src, pngRead);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    if (refuseSize(job, width, height)) png_error(png, job->refusal.c_str());

    const bool transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    job->hasAlpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || transparentColour;
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (transparentColour) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if ((colour & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    if (!job->hasAlpha) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "layout");

    const size_t stride = static_cast<size_t>(width) * 4;
    job->pixels = new unsigned char[stride * height];
    job->rows = new png_bytep[height];
    for (png_uint_32 y = 0; y < height; ++y) job->rows[y] = job->pixels + stride * y;
    png_read_image(png, job->rows);
    // The end chunks carry nothing the pixels need; a file cut after its image data still decodes.
    png_destroy_read_struct(&png, &info, nullptr);
    delete[] job->rows;
    job->rows = nullptr;
    job->width = width;
    job->height = height;
    return true;
}

// ---- JPEG ----

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    bool truncated;
    char message[JMSG_LENGTH_MAX];  // why libjpeg gave up; empty when the decoder itself did
};

void jpegErrorExit(j_common_ptr cinfo) {
    JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->jump, 1);
}

// libjpeg pads a cut-off stream with an end marker, and image data that stops at a marker with
// blank rows, and only warns; either is a cut-off file, a failure here (and a header claiming a
// large image over a few bytes of data would otherwise decode at full cost).
void jpegMessage(j_common_ptr cinfo, int level) {
    const int code = cinfo->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER))
        reinterpret_cast<JpegError*>(cinfo->err)->truncated = true;
}

struct JpegJob {
    unsigned char* pixels = nullptr;
    unsigned char* cmykRow = nullptr;
    unsigned width = 0, height = 0;
    bool refused = false;  // for its size, before anything was allocated
    std::string why;
};

void cmykToRgba(const unsigned char* cmyk, unsigned char* rgba, unsigned width, bool inverted) {
    for (unsigned x = 0; x < width; ++x, cmyk += 4, rgba += 4) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        rgba[0] = static_cast<unsigned char>((c * k + 127) / 255);
        rgba[1] = static_cast<unsigned char>((m * k + 127) / 255);
        rgba[2] = static_cast<unsigned char>((y * k + 127) / 255);
        rgba[3] = 255;
    }
}

bool decodeJpeg(const unsigned char* bytes, size_t length, JpegJob* job) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegMessage;
    err.truncated = false;
    err.message[0] = '\0';
    if (setjmp(err.jump)) {
        // No string temporaries in this frame: locals live across a longjmp must not be touched.
        const char* reason = err.message[0] ? err.message
                             : err.truncated ? "the image data is cut short"
                                             : "a colour layout that does not convert";
        job->why.assign("JPEG: ").append(reason);
        jpeg_destroy_decompress(&cinfo);
        delete[] job->pixels;
        delete[] job->cmykRow;
        job->pixels = nullptr;
        job->cmykRow = nullptr;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes, static_cast<unsigned long>(length));
    jpeg_read_header(&cinfo, TRUE);
    {
        const std::string refusal = vxEncodedImageRefusal(cinfo.image_width, cinfo.image_height);
        if (!refusal.empty()) {
            job->refused = true;
            std::snprintf(err.message, sizeof err.message, "%s", refusal.c_str());
        }
    }
    if (job->refused) longjmp(err.jump, 1);

    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    if (err.truncated || cinfo.output_components != 4) longjmp(err.jump, 1);

    const unsigned width = cinfo.output_width, height = cinfo.output_height;
    const size_t stride = static_cast<size_t>(width) * 4;
    job->pixels = new unsigned char[stride * height];
    if (cmyk) job->cmykRow = new unsigned char[stride];
    while (cinfo.output_scanline < height) {
        unsigned char* row = job->pixels + stride * cinfo.output_scanline;
        JSAMPROW target = cmyk ? job->cmykRow : row;
        if (jpeg_read_scanlines(&cinfo, &target, 1) != 1 || err.truncated) longjmp(err.jump, 1);
        if (cmyk) cmykToRgba(job->cmykRow, row, width, cinfo.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&cinfo);
    if (err.truncated) longjmp(err.jump, 1);
    jpeg_destroy_decompress(&cinfo);
    delete[] job->cmykRow;
    job->cmykRow = nullptr;
    job->width = width;
    job->height = height;
    return true;
}

bool isTiff(const unsigned char* b, size_t n) {
    return n >= 4 && ((b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0) ||
                      (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42));
}

}  // namespace

bool vxDecodeImage(const unsigned char* bytes, size_t length, VXDecodedImage* out, std::string* why, bool* refused) {
    std::string unused;
    if (!why) why = &unused;
    bool unusedRefused = false;
    if (!refused) refused = &unusedRefused;
    *refused = false;
    if (!bytes || !out) {
        *why = "no data";
        return false;
    }
    if (length >= 8 && png_sig_cmp(bytes, 0, 8) == 0) {
        PngJob job;
        if (!decodePng(bytes, length, &job)) {
            *why = job.why;
            *refused = job.refused;
            return false;
        }
        if (job.hasAlpha) premultiply(job.pixels, static_cast<size_t>(job.width) * job.height);
        out->data.reset(job.pixels);
        out->width = job.width;
        out->height = job.height;
        out->hasAlpha = job.hasAlpha;
        return true;
    }
    if (length >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) {
        JpegJob job;
        if (!decodeJpeg(bytes, length, &job)) {
            *why = job.why;
            *refused = job.refused;
            return false;
        }
        out->data.reset(job.pixels);
        out->width = job.width;
        out->height = job.height;
        out->hasAlpha = false;
        return true;
    }
    if (isTiff(bytes, length)) {
        VXLog("warning: TIFF images are not supported on this platform");
        *why = "TIFF images are not supported on this platform";
    } else {
        *why = "not a PNG or JPEG image";
    }
    return false;
}

NS_VX_END
