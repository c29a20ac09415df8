// The print dialog and the PCL raster job.
#include "print/print.h"

#include <cstdio>

#include "device/console.h"
#include "device/mouse.h"
#include "platform/printer_port.h"
#include "platform/regs.h"
#include "shell/settings.h"
#include "tools/region.h"

const int16_t PRINT_DPI[5] = {0, 75, 100, 150, 300};

namespace {
constexpr uint8_t DIALOG_ATTRIBUTE = 14;
constexpr float TABLE_END_INCHES = 8.5f;
constexpr int16_t TABLE_MAX_FACTOR = 10;

// The factor typed, or 0 when the user left the prompt with Esc.
int16_t ask_factor() {
    int16_t factor = 0;
    bool got_number;
    do {
        console_print("\r\n Scale factor: ");
        bool left = false;
        got_number = read_number_line(&factor, &left);
        if (left) return 0;
    } while (!got_number || factor < 1 || factor > MAX_PRINT_FACTOR);
    return factor;
}

// The key that answers the confirmation: an extended key is read whole, both its codes.
uint8_t read_whole_key() {
    uint8_t code = read_key();
    if (code == 0) read_key();
    return code;
}

void show_job_failed() {
    console_print("\r\n ERROR - Job NOT printed! ");
    console_print("\r\n Press any key to return. ");
    wait_for_a_key();
}
}  // namespace

float printed_inches(int16_t pixels, int16_t dpi, int16_t factor) {
    float inches = static_cast<float>(pixels) / static_cast<float>(dpi);
    inches = inches * 8.0f;
    return inches * static_cast<float>(factor);
}

void print_region() {
    CapturedRegion picked;
    if (pick_and_capture(picked) != RegionCapture::Captured) return;
    ImageSize size = picked.size;
    CellBuffer region = picked.cells;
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
    int16_t factor = ask_factor();
    if (factor == 0) {
        release_cell_buffer(region);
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
        send_pcl_raster(region, size, dpi, factor, printer_port);
        if (!end_printer_job(printer_port)) show_job_failed();
    }
    release_cell_buffer(region);
    the_mouse.show();  // the hide above has no other show
}

void send_pcl_raster(const uint8_t* cells, ImageSize size, int16_t dpi, int16_t factor, int16_t port) {
    char command[32];
    std::snprintf(command, sizeof command, "\x1B*t%dR", dpi);
    send_printer_string(command, port);
    send_printer_string("\x1B*r0A", port);
    int16_t row_bytes = static_cast<int16_t>(size.width * factor);
    std::snprintf(command, sizeof command, "\x1B*b%dW", row_bytes);
    for (int r = 0; r < size.height; ++r) {
        for (int repeat = 0; repeat < 8 * factor; ++repeat) {
            send_printer_string(command, port);
            for (int c = 0; c < size.width; ++c) {
                uint8_t dots = cells[r * size.width + c] != GRID_COLOUR ? 0xFF : 0x00;
                for (int i = 0; i < factor; ++i) send_printer_byte(dots, port);
            }
        }
    }
    send_printer_string("\x1B*rB", port);
    send_printer_string("\x1B&l0H", port);
}

void send_printer_string(const char* text, int16_t port) {
    for (const char* p = text; *p != '\0'; ++p) send_printer_byte(static_cast<uint8_t>(*p), port);
}

void send_printer_byte(uint8_t byte, int16_t port) {
    Regs r;
    r.set_ah(0x00);
    r.set_al(byte);
    r.dx = static_cast<uint16_t>(port);
    int17(r);
}

bool end_printer_job(int16_t port) {
    Regs r;
    r.set_ah(0x02);
    r.dx = static_cast<uint16_t>(port);
    int17(r);
    return (r.ah() & (PRINTER_IO_ERROR | PRINTER_TIMEOUT)) == 0;
}
