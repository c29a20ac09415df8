// Reading JPEG files with libjpeg-turbo from memory, within the picture limits.
#include "formats/picture_decoders.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <csetjmp>
#include <cstdlib>
#include <new>

#include "formats/exif_orientation.h"
#include "formats/picture_rows.h"

namespace {

// Decodes a JPEG held in memory into grey rows, with libjpeg's fatal errors brought back as a
// return value by a long jump. decode_jpeg_bytes owns a Job on the heap; decode fills it and may
// leave at many points, so the releasing is done in one place after it returns. The facts are set
// first, then the receiver's begin is called, then rows follow: an upright picture goes out as it
// is decoded, a turned one is gathered in a canvas and handed on at the end.
constexpr char FORMAT[] = "JPEG";
// A progressive file may hold any number of scans, each a pass over the whole picture; real
// ones have about ten.
constexpr int MOST_SCANS = 256;
// Warnings up to this count are let pass; the next one ends the read.
constexpr int MOST_WARNINGS = 1000;

// manager must stay the first member: libjpeg keeps only a pointer to it, and the callbacks cast
// that pointer back to the whole trap.
struct ErrorTrap {
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int warnings;
};

// libjpeg requires that error_exit does not return. The text is formatted before the jump, while
// the error's code and parameters are at hand.
[[noreturn]] void fail(j_common_ptr info) {
    auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
    (*info->err->format_message)(info, trap->message);
    std::longjmp(trap->jump, 1);
}

// Warnings pass, but for the end of the data: a file cut short is refused, not grey below.
void on_message(j_common_ptr info, int level) {
    auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
    // Levels of 0 and up are trace messages; a negative level is a warning.
    if (level >= 0) return;
    if (info->err->msg_code == JWRN_JPEG_EOF || ++trap->warnings > MOST_WARNINGS) fail(info);
}

// libjpeg calls this while it works through the data, so a file with too many scans is stopped in
// the middle of a library call, by the same jump as an error.
void watch_scans(j_common_ptr info) {
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > MOST_SCANS) {
        auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
        std::snprintf(trap->message, sizeof trap->message, "more than %d scans", MOST_SCANS);
        std::longjmp(trap->jump, 1);
    }
}

int orientation_of(j_decompress_ptr info) {
    for (jpeg_saved_marker_ptr m = info->marker_list; m != nullptr; m = m->next) {
        if (m->marker == JPEG_APP0 + 1) {
            int orientation = exif_orientation(m->data, m->data_length);
            // An answer of 1 does not end the search, since a file may hold several APP1 markers
            // and XMP data uses them too. The first that asks for a turn wins.
            if (orientation != 1) return orientation;
        }
    }
    return 1;
}

void to_grey(const JSAMPLE* samples, long width, int components, bool inverted_cmyk, uint16_t* grey) {
    for (long x = 0; x < width; ++x) {
        const JSAMPLE* p = samples + x * components;
        if (components == 1) {
            // 257 spreads 8 bits over the full 16: 255 becomes 65535 and 128 becomes 32896.
            grey[x] = static_cast<uint16_t>(p[0] * 257u);
        } else if (components == 3) {
            grey[x] = grey_of_rgb8(p[0], p[1], p[2]);
        } else {
            // Adobe's files keep CMYK inverted (255: no ink); others keep it as it is.
            uint32_t c = p[0], m = p[1], y = p[2], k = p[3];
            if (!inverted_cmyk) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
            // Here 255 means no ink, so each colour is dimmed by black: c = 200 with k = 128 gives
            // 25600 / 255 = 100.
            grey[x] = grey_of_rgb8(static_cast<uint8_t>(c * k / 255), static_cast<uint8_t>(m * k / 255),
                                   static_cast<uint8_t>(y * k / 255));
        }
    }
}

// Everything that lives across the jump: no object with a destructor.
struct Job {
    const uint8_t* bytes;
    size_t count;
    ImageFacts* facts;
    const GreyRowReceiver* receiver;
    jpeg_decompress_struct info;
    ErrorTrap trap;
    jpeg_progress_mgr scans;
    JSAMPLE* samples;
    uint16_t* grey;
    GreyCanvas canvas;
};

int16_t decode(Job& job) {
    // volatile because it is changed after setjmp and read after the jump; an ordinary local would
    // have no defined value there.
    volatile int16_t failure = GROB_REFUSED;
    j_decompress_ptr info = &job.info;
    // The error manager goes in before jpeg_create_decompress, which can itself report an error.
    info->err = jpeg_std_error(&job.trap.manager);
    job.trap.manager.error_exit = fail;
    job.trap.manager.emit_message = on_message;
    job.trap.warnings = 0;
    job.trap.message[0] = '\0';
    // A jump from any callback lands here a second time and returns the failure set last.
    if (setjmp(job.trap.jump)) return failure;
    jpeg_create_decompress(info);
    job.scans.progress_monitor = watch_scans;
    // Set only after jpeg_create_decompress, which clears the structure apart from its error
    // manager and client data.
    info->progress = &job.scans;
    jpeg_mem_src(info, job.bytes, static_cast<unsigned long>(job.count));
    // libjpeg drops APP1 markers unless told to keep them, so this must come before the header is
    // read.
    jpeg_save_markers(info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(info, TRUE);
    long width = info->image_width, height = info->image_height;
    if (!picture_fits(width, height)) {
        std::snprintf(job.trap.message, sizeof job.trap.message, "larger than 16,384 pixels a side or 64,000,000 in all");
        return GROB_REFUSED;
    }
    int orientation = orientation_of(info);
    bool swaps = orientation_swaps_sides(orientation);
    // The facts give the size as shown: a 400 x 300 file turned a quarter is reported as 300 x
    // 400, while width and height here stay those of the stored rows.
    job.facts->width = swaps ? height : width;
    job.facts->height = swaps ? width : height;
    if (job.receiver == nullptr) return 0;
    const GreyRowReceiver& receiver = *job.receiver;
    if (int16_t answer = receiver.begin(receiver.context, *job.facts); answer != 0) return answer;
    bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    // libjpeg turns YCCK into CMYK but not into RGB, so both ink kinds are asked for as CMYK and
    // to_grey does the rest.
    info->out_color_space = info->jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(info);
    int components = info->output_components;
    job.samples = static_cast<JSAMPLE*>(std::malloc(static_cast<size_t>(width) * components));
    job.grey = static_cast<uint16_t*>(std::malloc(static_cast<size_t>(width) * sizeof(uint16_t)));
    failure = IMAGE_NO_MEMORY;
    if (job.samples == nullptr || job.grey == nullptr) return IMAGE_NO_MEMORY;
    if (orientation != 1 && !job.canvas.allocate(job.facts->width, job.facts->height)) return IMAGE_NO_MEMORY;
    failure = GROB_REFUSED;
    while (info->output_scanline < info->output_height) {
        // Taken before the read, because jpeg_read_scanlines moves output_scanline on.
        long y = info->output_scanline;
        JSAMPROW row = job.samples;
        jpeg_read_scanlines(info, &row, 1);
        to_grey(job.samples, width, components, cmyk && info->saw_Adobe_marker, job.grey);
        if (orientation != 1) {
            // A stored row may end up as a column or at the bottom, so nothing can be handed on
            // until the last row is placed.
            place_oriented_row(orientation, width, height, y, job.grey, job.canvas);
        } else if (!hand_row(receiver, y, job.grey, height)) {
            return IMAGE_CANCELLED;
        }
    }
    jpeg_finish_decompress(info);
    return orientation != 1 ? hand_canvas(receiver, job.canvas) : 0;
}

}  // namespace

int16_t decode_jpeg_bytes(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyRowReceiver* receiver,
                        std::string* reason) {
    // The parentheses zero the Job, so the pointers freed below are null when decode stopped
    // before allocating them.
    Job* job = new (std::nothrow) Job();
    if (job == nullptr) return IMAGE_NO_MEMORY;
    job->bytes = bytes;
    job->count = count;
    job->facts = &facts;
    job->receiver = receiver;
    int16_t result = decode(*job);
    // The message is empty when the receiver's begin gave the refusal, and then no reason is set.
    if (result == GROB_REFUSED && job->trap.message[0] != '\0') set_reason(reason, FORMAT, job->trap.message);
    jpeg_destroy_decompress(&job->info);
    std::free(job->samples);
    std::free(job->grey);
    job->canvas.release();
    delete job;
    return result;
}
