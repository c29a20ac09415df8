// The print dialog and the PCL raster job.
#include "print/print.h"

#include <algorithm>
#include <cstdio>

#include "device/clock.h"
#include "device/console.h"
#include "device/mouse.h"
#include "formats/pcl_raster.h"
#include "pc/printer_port.h"
#include "pc/regs.h"
#include "settings/settings.h"
#include "tools/region.h"

const int16_t PRINT_DPI[5] = {0, 75, 100, 150, 300};

namespace {
constexpr uint8_t DIALOG_ATTRIBUTE = 14;
constexpr float TABLE_END_INCHES = 8.5f;
constexpr int16_t TABLE_MAX_FACTOR = 10;
// The job is watched (progress, Esc) after every so many bytes, and while the port is busy.
constexpr long WATCH_EVERY_BYTES = 4096;
// Progress is shown anew after this many timer ticks (about a fifth of a second).
constexpr uint32_t PROGRESS_TICKS = 4;

// The job under way, as far as the dialog follows it.
struct PrintJob {
    long total_bytes = 0;
    long sent_bytes = 0;
    bool stopped = false;    // no more bytes go out: cancelled with Esc, or failed
    bool cancelled = false;
    uint32_t shown_ticks = 0;
    bool progress_shown = false;
    bool waiting_shown = false;
};
PrintJob job;

void show_progress() {
    if (!job.progress_shown) console_print("\r\n");
    job.progress_shown = true;
    long percent = job.total_bytes > 0 ? job.sent_bytes * 100 / job.total_bytes : 100;
    console_print("\r   %3d%% sent ", static_cast<int>(percent));
}

// Between bytes: shows the progress now and then, and takes Esc as the end of the job.
// False once the job is stopped.
bool watch_job() {
    uint32_t now = clock_ticks();
    if (!job.waiting_shown && now - job.shown_ticks >= PROGRESS_TICKS) {
        job.shown_ticks = now;
        show_progress();
    }
    if (!job.stopped && esc_pressed()) job.stopped = job.cancelled = true;
    return !job.stopped;
}

// The factor typed, at most largest, or 0 when the user left the prompt with Esc.
int16_t ask_factor(int16_t largest) {
    int16_t factor = 0;
    bool got_number;
    do {
        console_print("\r\n Scale factor: ");
        bool left = false;
        got_number = read_number_line(&factor, &left);
        if (left) return 0;
    } while (!got_number || factor < 1 || factor > largest);
    return factor;
}

// The key that answers the confirmation: an extended key is read whole, both its codes.
uint8_t read_whole_key() {
    uint8_t code = read_key();
    if (code == 0) read_key();
    return code;
}

void show_job_failed(int16_t port) {
    const char* cause = printer_failure_cause(port);
    show_failure_and_wait("ERROR - Job NOT printed!", cause[0] != '\0' ? cause : nullptr, FAILURE_CAUSE_COLUMNS);
}
}  // namespace

int16_t largest_print_factor(int16_t width) {
    // A row of the job is width x factor bytes, a count the raster command takes in 16 bits.
    if (width <= 0) return MAX_PRINT_FACTOR;
    return static_cast<int16_t>(std::max(1, std::min<int>(MAX_PRINT_FACTOR, 32767 / width)));
}

float printed_inches(int16_t pixels, int16_t dpi, int16_t factor) {
    float inches = static_cast<float>(pixels) / static_cast<float>(dpi);
    inches = inches * 8.0f;
    return inches * static_cast<float>(factor);
}

void print_region(Page& page) {
    CapturedRegion picked;
    if (pick_and_capture(page, picked) != RegionCapture::Captured) return;
    ImageSize size = {static_cast<int16_t>(picked.area.width), static_cast<int16_t>(picked.area.height)};
    the_mouse.hide();
    text_mode();
    set_text_attribute(DIALOG_ATTRIBUTE);
    console_print(" PRINT to PCL printer \r\n\r\n");
    console_print(" Image is: %d by %d\r\n", size.width, size.height);
    int16_t dpi = PRINT_DPI[resolution_index];
    console_print(" Scaling factors: \r\n\r\n");
    float last_width = 0.0f;
    for (int16_t f = 1; f <= TABLE_MAX_FACTOR && last_width < TABLE_END_INCHES; ++f) {
        float width_in = printed_inches(size.width, dpi, f);
        float height_in = printed_inches(size.height, dpi, f);
        console_print("   x%2d   -   %2.1f\"  by  %2.1f\" \r\n", f, width_in, height_in);
        last_width = width_in;
    }
    int16_t factor = ask_factor(largest_print_factor(size.width));
    if (factor == 0) {
        the_mouse.show();
        return;
    }
    float width_in = printed_inches(size.width, dpi, factor);
    float height_in = printed_inches(size.height, dpi, factor);
    console_print("\r\n\r\n   Output will be sent to Parallel port #%d", printer_port + 1);
    console_print("\r\n   %d x Zoom at %d dpi. - %2.1f\" by %2.1f\" \r\n", factor, dpi, width_in, height_in);
    console_print("   Press ENTER to print or ESC to abort.");
    if (read_whole_key() == KEY_ENTER) {
        console_print("\r\n\r\n   Printing... Please wait.");
        send_pcl_raster(picked.block, Rect{0, 0, size.width, size.height}, dpi, factor, printer_port);
        if (!end_printer_job(printer_port) && !print_job_cancelled()) show_job_failed(printer_port);
    }
    the_mouse.show();  // the hide above has no other show
}

void send_pcl_raster(const Image& image, Rect area, int16_t dpi, int16_t factor, int16_t port) {
    job = PrintJob{};
    job.shown_ticks = clock_ticks();
    job.total_bytes = pcl_job_bytes(area.width, area.height, dpi, factor);
    send_printer_bytes(pcl_job_start(dpi), port);
    for (int r = 0; r < area.height && !job.stopped; ++r) {
        const std::string row = pcl_raster_row(image, area, r, factor);
        for (int repeat = 0; repeat < pcl_row_repeats(factor) && !job.stopped; ++repeat) send_printer_bytes(row, port);
    }
    send_printer_bytes(pcl_job_end(), port);
}

void send_printer_bytes(const std::string& bytes, int16_t port) {
    for (char byte : bytes) send_printer_byte(static_cast<uint8_t>(byte), port);
}

void send_printer_byte(uint8_t byte, int16_t port) {
    if (job.stopped) return;
    Regs r;
    for (;;) {
        r.set_ah(0x00);
        r.set_al(byte);
        r.dx = static_cast<uint16_t>(port);
        int17(r);
        // The port is busy: the byte goes again, while the dialog stays lively.
        if ((r.ah() & (PRINTER_TIMEOUT | PRINTER_IO_ERROR)) != PRINTER_TIMEOUT || !watch_job()) break;
    }
    if ((r.ah() & PRINTER_IO_ERROR) != 0) {
        job.stopped = true;  // a failed job takes no more bytes; its end reports it
        return;
    }
    if (++job.sent_bytes % WATCH_EVERY_BYTES == 0) watch_job();
}

bool end_printer_job(int16_t port) {
    Regs r;
    r.dx = static_cast<uint16_t>(port);
    for (;;) {
        if (job.cancelled) {
            r.set_ah(0x01);  // the job under way is dropped
            int17(r);
            job.stopped = false;
            return false;
        }
        r.set_ah(0x02);
        int17(r);
        if ((r.ah() & PRINTER_NOT_BUSY) != 0 || (r.ah() & PRINTER_IO_ERROR) != 0) break;
        if ((r.ah() & PRINTER_ACKNOWLEDGE) != 0 && !job.waiting_shown) {
            if (job.progress_shown) show_progress();
            job.waiting_shown = true;
            console_print("\r\n   Waiting for the printer command... ESC stops it. ");
        }
        watch_job();
    }
    job.stopped = false;  // the port takes the next job's bytes again
    return (r.ah() & (PRINTER_IO_ERROR | PRINTER_TIMEOUT)) == 0;
}

bool print_job_cancelled() { return job.cancelled; }
