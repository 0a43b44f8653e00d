#include "platform/linux/VXImageDecoder.h"

#include <png.h>
#include <stdio.h>  // jpeglib.h needs FILE and size_t first
#include <jerror.h>
#include <jpeglib.h>
#include <webp/decode.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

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

bool wantsBox(const VXDecodeOptions* options) { return options && (options->wide > 0 || options->high > 0); }

// Averages rows, given one after the other from the top, down to the output size: a box filter
// over the part `crop`, so the whole image never has to be held at once. The output is never
// larger than the part, so each output pixel takes a box of at least one source pixel, and the
// boxes tile the part.
class BoxScaler {
public:
    BoxScaler(const unsigned part[4], unsigned wide, unsigned high)
        : m_crop{part[0], part[1], part[2], part[3]}, m_wide(wide), m_high(high), m_x0(wide + 1),
          m_sums(size_t(wide) * 4), m_out(new unsigned char[size_t(wide) * high * 4]) {
        for (unsigned x = 0; x <= wide; ++x) m_x0[x] = m_crop[0] + static_cast<unsigned>(uint64_t(x) * m_crop[2] / wide);
    }
    /** True once every output row is made (the rest of the image is not needed). */
    bool done() const { return m_row >= m_high; }
    void addRow(unsigned y, const unsigned char* rgba) {
        if (done() || y < m_crop[1] || y >= m_crop[1] + m_crop[3]) return;
        for (unsigned x = 0; x < m_wide; ++x) {
            uint64_t* sum = &m_sums[size_t(x) * 4];
            for (unsigned sx = m_x0[x]; sx < m_x0[x + 1]; ++sx) {
                const unsigned char* p = rgba + size_t(sx) * 4;
                sum[0] += p[0];
                sum[1] += p[1];
                sum[2] += p[2];
                sum[3] += p[3];
            }
        }
        ++m_rowsIn;
        if (y + 1 < m_crop[1] + static_cast<unsigned>(uint64_t(m_row + 1) * m_crop[3] / m_high)) return;
        unsigned char* p = &m_out[size_t(m_row) * m_wide * 4];
        for (unsigned x = 0; x < m_wide; ++x, p += 4) {
            const uint64_t count = uint64_t(m_rowsIn) * (m_x0[x + 1] - m_x0[x]);
            uint64_t* sum = &m_sums[size_t(x) * 4];
            for (int c = 0; c < 4; ++c) p[c] = static_cast<unsigned char>((sum[c] + count / 2) / count);
            sum[0] = sum[1] = sum[2] = sum[3] = 0;
        }
        m_rowsIn = 0;
        ++m_row;
    }
    unsigned wide() const { return m_wide; }
    unsigned high() const { return m_high; }
    unsigned char* release() { return m_out.release(); }

private:
    const unsigned m_crop[4];
    const unsigned m_wide, m_high;
    std::vector<unsigned> m_x0;
    std::vector<uint64_t> m_sums;
    std::unique_ptr<unsigned char[]> m_out;
    unsigned m_row = 0, m_rowsIn = 0;
};

// Where decoded rows go: straight into the whole image, or through the box filter into the size
// the box shows (then only one source row is held). Rows that do not come in order go whole
// first and are scaled at the end.
class RowSink {
public:
    /** Rows of `width` × `height` pixels, premultiplied here when `premultiplied`. */
    void start(unsigned width, unsigned height, const VXDecodeOptions* options, bool premultiplied, bool inOrder) {
        m_width = width;
        m_height = height;
        m_premultiply = premultiplied;
        unsigned wide = width, high = height;
        if (wantsBox(options)) vxScaledSize(width, height, options->wide, options->high, options->fit, &wide, &high, m_crop);
        const bool scaled = wide != width || high != height;
        if (scaled) m_scaler.reset(new BoxScaler(m_crop, wide, high));
        if (!scaled || !inOrder) {
            m_whole.reset(new unsigned char[size_t(width) * height * 4]);
        } else {
            m_row.resize(size_t(width) * 4);
        }
    }
    unsigned char* row(unsigned y) { return m_whole ? m_whole.get() + size_t(y) * m_width * 4 : m_row.data(); }
    unsigned char* whole() { return m_whole.get(); }
    /** Row `y` is in `row(y)`. */
    void put(unsigned y) {
        if (m_premultiply) premultiply(row(y), m_width);
        if (m_scaler && !m_whole) m_scaler->addRow(y, m_row.data());
    }
    /** True once the rows still to come are not needed. */
    bool done() const { return m_scaler && !m_whole && m_scaler->done(); }
    /** Hands the pixels over; the whole image (given by `whole()`, premultiplied here) is scaled
     *  first when it must be. */
    void finish(VXDecodedImage* out, bool hasAlpha, bool wholeGiven = false) {
        if (wholeGiven && m_premultiply) premultiply(m_whole.get(), size_t(m_width) * m_height);
        if (m_scaler && m_whole) {
            for (unsigned y = 0; y < m_height && !m_scaler->done(); ++y) m_scaler->addRow(y, row(y));
            m_whole.reset();
        }
        out->width = m_scaler ? m_scaler->wide() : m_width;
        out->height = m_scaler ? m_scaler->high() : m_height;
        out->data.reset(m_scaler ? m_scaler->release() : m_whole.release());
        out->hasAlpha = hasAlpha;
        out->premultiplied = m_premultiply;
    }

private:
    unsigned m_width = 0, m_height = 0;
    unsigned m_crop[4] = {0, 0, 0, 0};
    bool m_premultiply = false;
    std::unique_ptr<unsigned char[]> m_whole;
    std::vector<unsigned char> m_row;
    std::unique_ptr<BoxScaler> m_scaler;
};

bool stoppedNow(const VXDecodeOptions* options) { return options && options->stopped && options->stopped(); }

// ---- PNG ----

struct PngSource {
    const unsigned char* bytes;
    size_t length;
    size_t offset;
};

// State that must survive a longjmp out of libpng lives here, reached through a pointer; the
// decoding frame owns nothing itself, and libpng's callbacks allocate nothing.
struct PngJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngSource source{nullptr, 0, 0};
    VXDecodeOptions* options = nullptr;
    RowSink sink;
    std::vector<png_bytep> rows;  // an interlaced image's, all at once
    bool hasAlpha = false;
    bool interlaced = false;
    bool refused = false;  // for its size, before anything was allocated
    bool stopped = false;
    char message[200] = {0};  // why libpng gave up
    char warning[200] = {0};  // the first thing it warned of (what in a header it refuses)

    ~PngJob() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

void pngRead(png_structp png, png_bytep out, png_size_t count) {
    PngSource* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > src->length - src->offset) png_error(png, "truncated");
    std::memcpy(out, src->bytes + src->offset, count);
    src->offset += count;
}

void pngError(png_structp png, png_const_charp message) {
    PngJob* job = static_cast<PngJob*>(png_get_error_ptr(png));
    message = message ? message : "error";
    // libpng refuses a header as a whole, having warned of each of its faults.
    if (std::strcmp(message, "Invalid IHDR data") == 0 && job->warning[0]) {
        std::snprintf(job->message, sizeof job->message, "%s: %.150s", message, job->warning);
    } else {
        std::snprintf(job->message, sizeof job->message, "%s", message);
    }
    png_longjmp(png, 1);
}
void pngWarning(png_structp png, png_const_charp message) {
    PngJob* job = static_cast<PngJob*>(png_get_error_ptr(png));
    if (!job->warning[0] && message) std::snprintf(job->warning, sizeof job->warning, "%s", message);
}

// Whether the header's size is refused, the reason kept in the job.
__attribute__((noinline)) bool refuseSize(PngJob* job, png_uint_32 width, png_uint_32 height) {
    const std::string refusal = vxEncodedImageRefusal(width, height);
    job->refused = !refusal.empty();
    if (job->refused) std::snprintf(job->message, sizeof job->message, "%s", refusal.c_str());
    return job->refused;
}

// Makes the job's reader over the bytes; false when its structures find no memory. The chunks
// of text and colour profiles are skipped unread: the pixels do not need them, and inflated they
// would cost a header read megabytes.
bool startPng(const unsigned char* bytes, size_t length, PngJob* job) {
    job->source = PngSource{bytes, length, 0};
    job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, pngError, pngWarning);
    if (job->png) job->info = png_create_info_struct(job->png);
    if (!job->png || !job->info) {
        std::snprintf(job->message, sizeof job->message, "out of memory");
        if (job->options) job->options->outOfMemory = true;
        return false;
    }
    static const png_byte unused[] = "iCCP\0iTXt\0sPLT\0tEXt\0zTXt\0eXIf";
    png_set_keep_unknown_chunks(job->png, PNG_HANDLE_CHUNK_NEVER, unused, sizeof unused / 5);
    png_set_read_fn(job->png, &job->source, pngRead);
    return true;
}

// The one judgement of a PNG's header, for the header read and the decode alike: libpng reads
// the file up to its image data as it does to decode it, and refuses what it would (its IHDR's
// depth, colour type and methods, a chunk's CRC, a palette image without its palette, an unknown
// critical chunk); then its size is judged. Called under the job's jump, where libpng's refusal
// lands; false, with the reason in the job, when the size is refused.
bool pngHeaderTaken(PngJob* job) {
    png_read_info(job->png, job->info);
    return !refuseSize(job, png_get_image_width(job->png, job->info), png_get_image_height(job->png, job->info));
}

// The transforms that make any PNG 8-bit RGBA; whether it has alpha.
bool pngToRgba(png_structp png, png_infop info) {
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    const bool transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || transparentColour;
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (transparentColour) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if ((colour & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    if (!alpha) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    return alpha;
}

// False with the job's message set, or the job's sink holding the image.
__attribute__((noinline)) bool decodePng(const unsigned char* bytes, size_t length, PngJob* job) {
    if (!startPng(bytes, length, job)) return false;
    if (setjmp(png_jmpbuf(job->png))) return false;
    if (!pngHeaderTaken(job)) return false;
    png_structp png = job->png;
    png_infop info = job->info;
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    job->hasAlpha = pngToRgba(png, info);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "layout");

    job->interlaced = passes > 1;
    job->sink.start(width, height, job->options, job->hasAlpha, !job->interlaced);
    if (job->interlaced) {
        job->rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y) job->rows[y] = job->sink.row(y);
        for (int pass = 0; pass < passes; ++pass) {
            if (stoppedNow(job->options)) {
                job->stopped = true;
                return false;
            }
            png_read_rows(png, job->rows.data(), nullptr, height);
        }
        return true;
    }
    for (png_uint_32 y = 0; y < height && !job->sink.done(); ++y) {
        if (stoppedNow(job->options)) {
            job->stopped = true;
            return false;
        }
        png_read_row(png, job->sink.row(y), nullptr);
        job->sink.put(y);
    }
    // The end chunks carry nothing the pixels need; a file cut after its image data still decodes.
    return true;
}

// The header alone, judged as a decode judges it; false with the job's message set.
__attribute__((noinline)) bool readPngHeader(const unsigned char* bytes, size_t length, PngJob* job) {
    if (!startPng(bytes, length, job)) return false;
    if (setjmp(png_jmpbuf(job->png))) return false;
    return pngHeaderTaken(job);
}

// ---- JPEG ----

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    bool truncated;
    bool outOfMemory;
    char message[JMSG_LENGTH_MAX];  // why libjpeg gave up; empty when the decoder itself did
};

void jpegErrorExit(j_common_ptr cinfo) {
    JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
    if (cinfo->err->msg_code == JERR_OUT_OF_MEMORY) err->outOfMemory = true;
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

struct JpegJob;
struct JpegProgress {
    jpeg_progress_mgr mgr;
    JpegJob* job;
};

struct JpegJob {
    jpeg_decompress_struct cinfo;
    JpegError err;
    JpegProgress progress;
    bool created = false;
    VXDecodeOptions* options = nullptr;
    RowSink sink;
    std::unique_ptr<unsigned char[]> cmykRow;
    bool refused = false;  // for its size, before anything was allocated
    bool stopped = false;  // abandoned, or too many scans
    unsigned scans = 0;

    ~JpegJob() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
    // libjpeg's errors and warnings come here; the caller sets the jump before any libjpeg call.
    void catchErrors() {
        cinfo.err = jpeg_std_error(&err.mgr);
        err.mgr.error_exit = jpegErrorExit;
        err.mgr.emit_message = jpegMessage;
        err.truncated = false;
        err.outOfMemory = false;
        err.message[0] = '\0';
    }
};

// Called as libjpeg reads each row of blocks of a scan (and each group of rows it puts out):
// a stream of many scans, each a pass over every coefficient, is given up past the bound, and a
// decode nobody waits for any more stops here.
void jpegProgress(j_common_ptr common) {
    JpegJob* job = reinterpret_cast<JpegProgress*>(common->progress)->job;
    const unsigned scan = static_cast<unsigned>(std::max(job->cinfo.input_scan_number, 0));
    job->scans = std::max(job->scans, scan);
    if (job->scans > kVXJpegMaxScans) {
        std::snprintf(job->err.message, sizeof job->err.message, "more than %u scans; given up", kVXJpegMaxScans);
        job->stopped = true;
        longjmp(job->err.jump, 1);
    }
    if (stoppedNow(job->options)) {
        std::snprintf(job->err.message, sizeof job->err.message, "abandoned");
        job->stopped = true;
        longjmp(job->err.jump, 1);
    }
}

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

// False with libjpeg's own words for the fault `code` (of `parameter`) in the job's message.
bool jpegRefuses(JpegJob* job, int code, int parameter = 0) {
    job->cinfo.err->msg_code = code;
    job->cinfo.err->msg_parm.i[0] = parameter;
    (*job->cinfo.err->format_message)(reinterpret_cast<j_common_ptr>(&job->cinfo), job->err.message);
    return false;
}

// The one judgement of a JPEG's header, for the header read and the decode alike, once libjpeg
// has read it up to the first scan (refusing there a precision, a process or sampling factors it
// does not decode): its size, a colour layout that becomes RGBA, and what libjpeg would refuse
// only as the decode starts: a component sampled at no whole fraction of the finest sampling, a
// first scan of more blocks to a unit than it takes, or one whose quantisation table is missing.
// False with the reason in the job (`refused` for the size).
__attribute__((noinline)) bool jpegHeaderTaken(JpegJob* job) {
    const jpeg_decompress_struct& c = job->cinfo;
    const std::string refusal = vxEncodedImageRefusal(c.image_width, c.image_height);
    if (!refusal.empty()) {
        job->refused = true;
        std::snprintf(job->err.message, sizeof job->err.message, "%s", refusal.c_str());
        return false;
    }
    if (c.num_components != 1 && c.num_components != 3 && c.num_components != 4) {
        std::snprintf(job->err.message, sizeof job->err.message, "a colour layout that does not convert");
        return false;
    }
    for (int i = 0; i < c.num_components; ++i) {
        const jpeg_component_info& component = c.comp_info[i];
        if (c.max_h_samp_factor % component.h_samp_factor != 0 || c.max_v_samp_factor % component.v_samp_factor != 0) {
            return jpegRefuses(job, JERR_FRACT_SAMPLE_NOTIMPL);
        }
    }
    int blocks = 0;
    for (int i = 0; i < c.comps_in_scan; ++i) {
        const jpeg_component_info& component = *c.cur_comp_info[i];
        const int table = component.quant_tbl_no;
        if (table < 0 || table >= NUM_QUANT_TBLS || !c.quant_tbl_ptrs[table]) {
            return jpegRefuses(job, JERR_NO_QUANT_TABLE, table);
        }
        blocks += component.h_samp_factor * component.v_samp_factor;
    }
    if (c.comps_in_scan > 1 && blocks > D_MAX_BLOCKS_IN_MCU) return jpegRefuses(job, JERR_BAD_MCU_SIZE);
    return true;
}

// The largest DCT scale denominator (8, 4, 2 or 1) whose output still gives the box the same
// pixels as the whole image would: the rest is scaled after.
unsigned jpegScaleFor(unsigned width, unsigned height, const VXDecodeOptions* options) {
    if (!wantsBox(options)) return 1;
    unsigned wide = 0, high = 0, crop[4];
    vxScaledSize(width, height, options->wide, options->high, options->fit, &wide, &high, crop);
    for (unsigned d = 8; d > 1; d /= 2) {
        const unsigned w = (width + d - 1) / d, h = (height + d - 1) / d;
        unsigned scaledWide = 0, scaledHigh = 0;
        vxScaledSize(w, h, options->wide, options->high, options->fit, &scaledWide, &scaledHigh, crop);
        if (scaledWide == wide && scaledHigh == high) return d;
    }
    return 1;
}

// False with the error's message set, or the job's sink holding the image.
__attribute__((noinline)) bool decodeJpeg(const unsigned char* bytes, size_t length, JpegJob* job) {
    job->catchErrors();
    if (setjmp(job->err.jump)) return false;
    jpeg_create_decompress(&job->cinfo);
    job->created = true;
    j_decompress_ptr cinfo = &job->cinfo;
    job->progress.mgr.progress_monitor = jpegProgress;
    job->progress.job = job;
    cinfo->progress = &job->progress.mgr;
    jpeg_mem_src(cinfo, bytes, static_cast<unsigned long>(length));
    jpeg_read_header(cinfo, TRUE);
    if (!jpegHeaderTaken(job)) return false;

    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    cinfo->scale_num = 1;
    cinfo->scale_denom = jpegScaleFor(cinfo->image_width, cinfo->image_height, job->options);
    jpeg_start_decompress(cinfo);
    if (job->err.truncated || cinfo->output_components != 4) return false;

    const unsigned width = cinfo->output_width, height = cinfo->output_height;
    job->sink.start(width, height, job->options, false, true);
    if (cmyk) job->cmykRow.reset(new unsigned char[size_t(width) * 4]);
    while (cinfo->output_scanline < height && !job->sink.done()) {
        const unsigned y = cinfo->output_scanline;
        unsigned char* row = job->sink.row(y);
        JSAMPROW target = cmyk ? job->cmykRow.get() : row;
        if (jpeg_read_scanlines(cinfo, &target, 1) != 1 || job->err.truncated) return false;
        if (cmyk) cmykToRgba(job->cmykRow.get(), row, width, cinfo->saw_Adobe_marker);
        job->sink.put(y);
    }
    // Rows below what the box shows are not read.
    if (cinfo->output_scanline < height) {
        jpeg_abort_decompress(cinfo);
        return true;
    }
    jpeg_finish_decompress(cinfo);
    return !job->err.truncated;
}

// The header alone, up to the first scan; false with the error's message set.
__attribute__((noinline)) bool readJpegHeader(const unsigned char* bytes, size_t length, JpegJob* job) {
    job->catchErrors();
    if (setjmp(job->err.jump)) return false;
    jpeg_create_decompress(&job->cinfo);
    job->created = true;
    jpeg_mem_src(&job->cinfo, bytes, static_cast<unsigned long>(length));
    jpeg_read_header(&job->cinfo, TRUE);
    return jpegHeaderTaken(job);
}

// A JPEG's markers walked to its end: its scans counted, nothing decoded. Not whole when the
// walk runs off the data before the end marker (libjpeg would pad it and call it cut short).
struct JpegWalk {
    size_t scans = 0;
    bool whole = false;
};

JpegWalk walkJpeg(const unsigned char* b, size_t n) {
    JpegWalk walk;
    size_t i = 2;  // past SOI
    while (i + 2 <= n) {
        if (b[i] != 0xff) {  // stray bytes before a marker, which libjpeg skips too
            ++i;
            continue;
        }
        const unsigned char marker = b[i + 1];
        if (marker == 0xff) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xd9) {  // EOI
            walk.whole = true;
            return walk;
        }
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {  // no length
            i += 2;
            continue;
        }
        if (i + 4 > n) return walk;
        const size_t segment = (size_t(b[i + 2]) << 8) | b[i + 3];
        i += 2 + segment;
        if (marker != 0xda) continue;
        ++walk.scans;
        // The entropy-coded data runs to the next marker that is neither a stuffed 0xFF nor a
        // restart.
        while (i + 1 < n && !(b[i] == 0xff && b[i + 1] != 0x00 && !(b[i + 1] >= 0xd0 && b[i + 1] <= 0xd7))) ++i;
    }
    return walk;
}

uint32_t be32(const unsigned char* b) {
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}
uint32_t le32(const unsigned char* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Whether a PNG's chunks are whole up to its end chunk, with image data among them, and each
// critical one's CRC right (libpng refuses a damaged one as it reads it, a damaged ancillary one
// it skips); else false with the reason, in libpng's words. A file cut after its image data
// still decodes; one cut inside a chunk does not.
bool pngChunksWhole(const unsigned char* b, size_t n, std::string* why) {
    size_t i = 8;
    bool imageData = false;
    while (i + 12 <= n) {
        const size_t length = be32(b + i);
        if (length > n - i - 12) {
            *why = "truncated";
            return false;
        }
        if (std::memcmp(b + i + 4, "IEND", 4) == 0) break;
        if (std::memcmp(b + i + 4, "IDAT", 4) == 0) imageData = true;
        const size_t end = i + 8 + length;
        if ((b[i + 4] & 0x20) == 0 && crc32(0, b + i + 4, static_cast<uInt>(length + 4)) != be32(b + end)) {
            *why = std::string(reinterpret_cast<const char*>(b + i + 4), 4) + ": CRC error";
            return false;
        }
        i += 12 + length;
    }
    if (!imageData) *why = "truncated";
    return imageData;
}

// ---- WebP ----

// The alpha chunk a lossy picture of the extended format draws on, as libwebp finds it (the last
// before the image's chunk); null, with no size, when there is none.
const unsigned char* webpAlphaChunk(const unsigned char* b, size_t n, size_t* size) {
    const unsigned char* alpha = nullptr;
    *size = 0;
    if (n < 20 || std::memcmp(b + 12, "VP8X", 4) != 0) return nullptr;
    for (size_t i = 12; n - i >= 8;) {
        const size_t payload = le32(b + i + 4);
        if (std::memcmp(b + i, "VP8 ", 4) == 0) return alpha;
        if (std::memcmp(b + i, "VP8L", 4) == 0 || payload > n - i - 8) return nullptr;
        if (std::memcmp(b + i, "ALPH", 4) == 0) {
            alpha = b + i + 8;
            *size = payload;
        }
        i += 8 + payload + (payload & 1);
    }
    return nullptr;
}

// The one judgement of a WebP's header, for the header read and the decode alike: its features
// as libwebp reads them, its container whole, its size, a still picture (libwebp decodes no
// animation), and the header of a lossy picture's alpha chunk as libwebp's decoder checks it.
// "" when taken, else the reason (`refused` set for the size); the features in `features`.
std::string webpHeaderRefusal(const unsigned char* bytes, size_t length, WebPBitstreamFeatures* features,
                              bool* refused) {
    const std::string undecodable = "WebP data that does not decode";
    if (WebPGetFeatures(bytes, length, features) != VP8_STATUS_OK || features->width <= 0 || features->height <= 0 ||
        length - 8 < le32(bytes + 4)) {
        return undecodable;
    }
    const unsigned width = static_cast<unsigned>(features->width), height = static_cast<unsigned>(features->height);
    const std::string refusal = vxEncodedImageRefusal(width, height);
    if (!refusal.empty()) {
        *refused = true;
        return "WebP: " + refusal;
    }
    if (features->has_animation) return "WebP: an animation (only still pictures are shown)";
    size_t size = 0;
    const unsigned char* alpha = webpAlphaChunk(bytes, length, &size);
    if (alpha && size <= 1) return "WebP: an alpha channel that does not decode";
    if (alpha) {
        // Compression none or lossless, pre-processing none or level reduction, reserved bits clear;
        // uncompressed, a byte for each pixel.
        const unsigned method = alpha[0] & 3, preprocessing = (alpha[0] >> 4) & 3;
        if (method > 1 || preprocessing > 1 || (alpha[0] >> 6) != 0 ||
            (method == 0 && size - 1 < uint64_t(width) * height)) {
            return "WebP: an alpha channel that does not decode";
        }
    }
    return "";
}

bool decodeWebp(const unsigned char* bytes, size_t length, VXDecodeOptions* options, VXDecodedImage* out,
                std::string* why, bool* refused) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) {
        *why = "WebP data that does not decode";
        return false;
    }
    const std::string refusal = webpHeaderRefusal(bytes, length, &config.input, refused);
    if (!refusal.empty()) {
        *why = refusal;
        return false;
    }
    const unsigned width = static_cast<unsigned>(config.input.width), height = static_cast<unsigned>(config.input.height);
    unsigned wide = width, high = height, crop[4] = {0, 0, width, height};
    if (wantsBox(options)) vxScaledSize(width, height, options->wide, options->high, options->fit, &wide, &high, crop);
    if (crop[2] != width || crop[3] != height) {
        config.options.use_cropping = 1;
        config.options.crop_left = static_cast<int>(crop[0]);
        config.options.crop_top = static_cast<int>(crop[1]);
        config.options.crop_width = static_cast<int>(crop[2]);
        config.options.crop_height = static_cast<int>(crop[3]);
    }
    if (wide != crop[2] || high != crop[3]) {
        config.options.use_scaling = 1;
        config.options.scaled_width = static_cast<int>(wide);
        config.options.scaled_height = static_cast<int>(high);
    }
    const size_t stride = size_t(wide) * 4;
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[stride * high]);
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels.get();
    config.output.u.RGBA.stride = static_cast<int>(stride);
    config.output.u.RGBA.size = stride * high;
    const VP8StatusCode status = WebPDecode(bytes, length, &config);
    WebPFreeDecBuffer(&config.output);
    if (status == VP8_STATUS_OUT_OF_MEMORY) {
        if (options) options->outOfMemory = true;
        *why = "WebP: out of memory";
        return false;
    }
    if (status != VP8_STATUS_OK) {
        *why = "WebP data that does not decode";
        return false;
    }
    out->data = std::move(pixels);
    out->width = wide;
    out->height = high;
    out->hasAlpha = config.input.has_alpha != 0;
    out->premultiplied = false;
    return true;
}

bool isPng(const unsigned char* b, size_t n) { return n >= 8 && png_sig_cmp(b, 0, 8) == 0; }
bool isJpeg(const unsigned char* b, size_t n) { return n >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff; }
bool isWebp(const unsigned char* b, size_t n) {
    return n >= 12 && std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WEBP", 4) == 0;
}
bool isTiff(const unsigned char* b, size_t n) {
    return n >= 4 && ((b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0) ||
                      (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42));
}

std::string kindsNamed(unsigned kinds) {
    return (kinds & kVXImageWebp) ? "not a PNG, JPEG or WebP image" : "not a PNG or JPEG image";
}

bool decodeKnown(const unsigned char* bytes, size_t length, VXDecodedImage* out, std::string* why, bool* refused,
                 VXDecodeOptions* options) {
    const unsigned kinds = options ? options->kinds : (kVXImagePng | kVXImageJpeg);
    if ((kinds & kVXImagePng) && isPng(bytes, length)) {
        PngJob job;
        job.options = options;
        if (!decodePng(bytes, length, &job)) {
            *why = job.stopped ? "PNG: abandoned" : std::string("PNG: ") + job.message;
            *refused = job.refused;
            if (options) options->abandoned = job.stopped;
            if (options && !job.refused && strcasestr(job.message, "memory")) options->outOfMemory = true;
            return false;
        }
        // An interlaced image came whole into the sink's buffer.
        job.sink.finish(out, job.hasAlpha, job.interlaced);
        return true;
    }
    if ((kinds & kVXImageJpeg) && isJpeg(bytes, length)) {
        JpegJob job;
        job.options = options;
        const bool ok = decodeJpeg(bytes, length, &job);
        if (options) options->scans = job.scans;
        if (!ok) {
            // No string temporaries in the decoding frame: locals live across a longjmp must not be touched.
            const char* reason = job.err.message[0] ? job.err.message
                                 : job.err.truncated ? "the image data is cut short"
                                                     : "a colour layout that does not convert";
            why->assign("JPEG: ").append(reason);
            *refused = job.refused;
            if (options) {
                options->abandoned = job.stopped;
                options->outOfMemory = job.err.outOfMemory;
            }
            return false;
        }
        job.sink.finish(out, false);
        return true;
    }
    if ((kinds & kVXImageWebp) && isWebp(bytes, length)) return decodeWebp(bytes, length, options, out, why, refused);
    if (kinds == kVXImageWebp) {
        *why = "WebP data that does not decode";
    } else if (isTiff(bytes, length)) {
        VXLog("warning: TIFF images are not supported on this platform");
        *why = "TIFF images are not supported on this platform";
    } else {
        *why = kindsNamed(kinds);
    }
    return false;
}

// Where an entry point writes the answers its caller did not ask for.
struct Answers {
    std::string why;
    bool refused = false;
};

// The entry points' start: the answers not asked for go to `spare`, none is refused yet; false,
// with the reason, when there is nothing to read or nowhere to put it.
bool prepareCall(const unsigned char* bytes, const void* out, std::string** why, bool** refused, Answers* spare) {
    if (!*why) *why = &spare->why;
    if (!*refused) *refused = &spare->refused;
    **refused = false;
    if (!bytes || !out) {
        **why = "no data";
        return false;
    }
    return true;
}

}  // namespace

void vxScaledSize(unsigned width, unsigned height, unsigned wide, unsigned high, VXImageFit fit, unsigned* outWide,
                  unsigned* outHigh, unsigned crop[4]) {
    wide = std::max(1u, wide);
    high = std::max(1u, high);
    crop[0] = crop[1] = 0;
    crop[2] = width;
    crop[3] = height;
    *outWide = width;
    *outHigh = height;
    if (width == 0 || height == 0 || (width <= wide && height <= high)) return;
    const double sx = static_cast<double>(wide) / width, sy = static_cast<double>(high) / height;
    auto round = [](double v) { return static_cast<unsigned>(std::max(1.0, std::floor(v + 0.5))); };
    if (fit == VXImageFit::kStretch) {
        *outWide = std::min(width, wide);
        *outHigh = std::min(height, high);
    } else if (fit == VXImageFit::kInside) {
        const double s = std::min(sx, sy);
        *outWide = std::min(width, round(width * s));
        *outHigh = std::min(height, round(height * s));
    } else {
        // Only the middle part that covers the box is drawn: keep that, at the box's size.
        const double s = std::max(sx, sy);
        crop[2] = std::min(width, round(wide / s));
        crop[3] = std::min(height, round(high / s));
        crop[0] = (width - crop[2]) / 2;
        crop[1] = (height - crop[3]) / 2;
        const double k = std::min(1.0, s);
        *outWide = std::min(crop[2], round(crop[2] * k));
        *outHigh = std::min(crop[3], round(crop[3] * k));
    }
}

bool vxDecodeImage(const unsigned char* bytes, size_t length, VXDecodedImage* out, std::string* why, bool* refused,
                   VXDecodeOptions* options) {
    Answers spare;
    if (!prepareCall(bytes, out, &why, &refused, &spare)) return false;
    // A block that cannot be had fails this image only; the decoders' own state is freed as
    // their jobs go.
    try {
        VXDecodedImage decoded;
        if (!decodeKnown(bytes, length, &decoded, why, refused, options)) return false;
        *out = std::move(decoded);
        return true;
    } catch (const std::bad_alloc&) {
        if (options) options->outOfMemory = true;
        *why = "out of memory";
        return false;
    }
}

bool vxReadImageHeader(const unsigned char* bytes, size_t length, unsigned kinds, VXImageHeader* out, std::string* why,
                       bool* refused) {
    Answers spare;
    if (!prepareCall(bytes, out, &why, &refused, &spare)) return false;
    VXImageHeader header;
    // Each kind's header is judged by the function its decode judges it with; the walk of the
    // file's structure after it needs no pixels either.
    if ((kinds & kVXImagePng) && isPng(bytes, length)) {
        header.kind = kVXImagePng;
        PngJob job;
        if (!readPngHeader(bytes, length, &job)) {
            why->assign("PNG: ").append(job.message);
            *refused = job.refused;
            return false;
        }
        header.width = png_get_image_width(job.png, job.info);
        header.height = png_get_image_height(job.png, job.info);
        std::string fault;
        if (!pngChunksWhole(bytes, length, &fault)) {
            *why = "PNG: " + fault;
            return false;
        }
    } else if ((kinds & kVXImageJpeg) && isJpeg(bytes, length)) {
        header.kind = kVXImageJpeg;
        JpegJob job;
        if (!readJpegHeader(bytes, length, &job)) {
            why->assign("JPEG: ").append(job.err.message);
            *refused = job.refused;
            return false;
        }
        header.width = job.cinfo.image_width;
        header.height = job.cinfo.image_height;
        const JpegWalk walk = walkJpeg(bytes, length);
        if (!walk.whole) {
            *why = "JPEG: the image data is cut short";
            return false;
        }
        if (walk.scans > kVXJpegMaxScans) {
            *why = "JPEG: " + std::to_string(walk.scans) + " scans, more than " + std::to_string(kVXJpegMaxScans);
            return false;
        }
    } else if ((kinds & kVXImageWebp) && isWebp(bytes, length)) {
        header.kind = kVXImageWebp;
        WebPBitstreamFeatures features;
        *why = webpHeaderRefusal(bytes, length, &features, refused);
        if (!why->empty()) return false;
        header.width = static_cast<unsigned>(features.width);
        header.height = static_cast<unsigned>(features.height);
    } else {
        *why = kindsNamed(kinds);
        return false;
    }
    *out = header;
    return true;
}

NS_VX_END
