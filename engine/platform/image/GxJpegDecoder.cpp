// JPEG through libjpeg-turbo. Its error manager leaves by longjmp: the jump lands in
// readJpegGuarded, and everything with a destructor lives in the caller's frame. Corrupt-data
// warnings are errors here, and the source refuses to invent data past the end, so a damaged or
// cut file is refused instead of being decoded with grey blocks.
#include <cstddef>
#include <cstdio>
#include <csetjmp>

#include <jpeglib.h>
#include <jerror.h>

#include "engine/core/base/GxLog.h"
#include "engine/platform/image/GxImageDecoders.h"

namespace gx {

namespace {

// A progressive file may hold any number of scans, each one a pass over the whole image; a
// real file has a dozen or so.
constexpr int kMaxJpegScans = 256;
// A file of several scans (every progressive file) is decoded into coefficients of the whole
// image first, 2 bytes for each sample of each component, before the first row comes out: a
// 4096 x 4096 picture of three full components takes 96 MiB, from a file of 32 KB. libjpeg's own
// memory is bounded to as much as the largest bitmap, which every progressive picture of that
// size whose colour is sampled 2 x 2 (48 MiB) fits.
constexpr long kMaxJpegDecoderBytes = 64L * 1024 * 1024;

struct JpegSession {
    JpegSession() = default;
    ~JpegSession() { jpeg_destroy_decompress(&decompressor); }
    JpegSession(const JpegSession&) = delete;
    JpegSession& operator=(const JpegSession&) = delete;

    jpeg_decompress_struct decompressor{};
    jpeg_error_mgr errors{};
    jpeg_source_mgr source{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
};

JpegSession* sessionOf(j_common_ptr info)
{
    return static_cast<JpegSession*>(info->client_data);
}

[[noreturn]] void jpegErrorExit(j_common_ptr info)
{
    JpegSession* session = sessionOf(info);
    // libjpeg's memory manager asks for a backing store once what it may hold is spent.
    if (info->err->msg_code == JERR_NO_BACKING_STORE) {
        std::snprintf(session->message, JMSG_LENGTH_MAX, "its decoder would hold more than %ld bytes",
            kMaxJpegDecoderBytes);
        std::longjmp(session->jump, 1);
    }
    (*info->err->format_message)(info, session->message);
    std::longjmp(session->jump, 1);
}

// Level -1 is a warning about corrupt data; trace levels above it are ignored.
void jpegEmitMessage(j_common_ptr info, int level)
{
    if (level < 0) {
        jpegErrorExit(info);
    }
}

void jpegOutputMessage(j_common_ptr /*info*/) {}

void jpegProgress(j_common_ptr info)
{
    auto* decompressor = reinterpret_cast<j_decompress_ptr>(info);
    if (decompressor->input_scan_number > kMaxJpegScans) {
        std::snprintf(sessionOf(info)->message, JMSG_LENGTH_MAX, "more than %d scans", kMaxJpegScans);
        std::longjmp(sessionOf(info)->jump, 1);
    }
}

void jpegInitSource(j_decompress_ptr /*info*/) {}

// The whole file is in the buffer from the start: asking for more means it was cut short.
boolean jpegFillInput(j_decompress_ptr info)
{
    ERREXIT(info, JERR_INPUT_EOF);
    return FALSE;
}

void jpegSkipInput(j_decompress_ptr info, long count)
{
    if (count <= 0) {
        return;
    }
    jpeg_source_mgr* source = info->src;
    if (static_cast<unsigned long>(count) > source->bytes_in_buffer) {
        ERREXIT(info, JERR_INPUT_EOF);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}

void jpegTermSource(j_decompress_ptr /*info*/) {}

void setUpErrorsAndSource(JpegSession& session, const uint8_t* bytes, size_t length)
{
    session.decompressor.err = jpeg_std_error(&session.errors);
    session.errors.error_exit = jpegErrorExit;
    session.errors.emit_message = jpegEmitMessage;
    session.errors.output_message = jpegOutputMessage;
    session.decompressor.client_data = &session;

    session.source.next_input_byte = bytes;
    session.source.bytes_in_buffer = length;
    session.source.init_source = jpegInitSource;
    session.source.fill_input_buffer = jpegFillInput;
    session.source.skip_input_data = jpegSkipInput;
    session.source.resync_to_restart = jpeg_resync_to_restart;
    session.source.term_source = jpegTermSource;
    session.progress.progress_monitor = jpegProgress;
}

// Runs between setjmp and a possible longjmp: only plain locals here.
bool readJpegSteps(JpegSession& session, GxDecodedImage& image)
{
    j_decompress_ptr info = &session.decompressor;
    jpeg_create_decompress(info);
    info->mem->max_memory_to_use = kMaxJpegDecoderBytes;
    info->src = &session.source;
    info->progress = &session.progress;
    jpeg_read_header(info, TRUE);
    if (!checkImageSize("JPEG", info->image_width, info->image_height)) {
        return false;
    }
    if (info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK) {
        std::snprintf(session.message, JMSG_LENGTH_MAX, "CMYK images are not supported");
        return false;
    }
    // libjpeg-turbo writes R, G, B and an opaque alpha byte straight from grey or colour data.
    info->out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(info);
    if (info->output_width != info->image_width || info->output_height != info->image_height ||
        info->output_components != kImageBytesPerPixel) {
        std::snprintf(session.message, JMSG_LENGTH_MAX, "unexpected output layout");
        return false;
    }
    image.pixels = allocatePixels("JPEG", info->output_width, info->output_height);
    if (!image.pixels) {
        return false;
    }
    const size_t stride = static_cast<size_t>(info->output_width) * kImageBytesPerPixel;
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = image.pixels.get() + info->output_scanline * stride;
        jpeg_read_scanlines(info, &row, 1);
    }
    // Finishing reads up to the end marker, so a file cut after its last row is refused too.
    jpeg_finish_decompress(info);
    image.width = info->output_width;
    image.height = info->output_height;
    return true;
}

bool readJpegGuarded(JpegSession& session, GxDecodedImage& image)
{
    if (setjmp(session.jump) != 0) {
        return false;
    }
    return readJpegSteps(session, image);
}

}  // namespace

bool decodeJpeg(const uint8_t* bytes, size_t length, GxDecodedImage& image)
{
    JpegSession session;
    setUpErrorsAndSource(session, bytes, length);
    if (!readJpegGuarded(session, image)) {
        if (session.message[0] != '\0') {
            engineLog("JPEG image refused: %s", session.message);
        }
        image = GxDecodedImage();
        return false;
    }
    return true;
}

}  // namespace gx
