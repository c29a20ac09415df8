// Printing a region on a PCL printer at a chosen magnification.
#pragma once
#include <cstdint>
#include <string>

#include "canvas/canvas.h"
#include "image/image.h"

class Page;

// Printer dots per inch for resolution_index 1..4.
extern const int16_t PRINT_DPI[5];

// The largest factor the dialog takes: width x factor stays a printable 16-bit number.
constexpr int16_t MAX_PRINT_FACTOR = 99;

// The largest factor for a region of the width: 99, less for a region wider than 330
// pixels, so that a row of the job (width x factor bytes) stays a 16-bit count.
int16_t largest_print_factor(int16_t width);

// Alt+H: pick a region, show the scale table, ask for the factor, print on Enter.
void print_region(Page& page);

// Sends the whole PCL raster job for the area of the image (the region picked) to the port.
void send_pcl_raster(const Image& image, Rect area, int16_t dpi, int16_t factor, int16_t port);

// Sends the bytes to the port, each as send_printer_byte does.
void send_printer_bytes(const std::string& bytes, int16_t port);

// Sends one byte to the port. While the port is busy the byte is offered again, the
// progress shown and Esc taken; a job that has failed or was cancelled takes no more bytes.
// (send_pcl_raster starts the count the progress is shown against.)
void send_printer_byte(uint8_t byte, int16_t port);

// Ends the job under way on the port, waiting for its last bytes and for a command to exit
// (Esc cancels). False when any of it failed to reach the printer, or it was cancelled.
bool end_printer_job(int16_t port);

// True when the last job was cancelled with Esc (it then ends without a message).
bool print_job_cancelled();

// The printed size in inches of a side of `pixels` image pixels.
float printed_inches(int16_t pixels, int16_t dpi, int16_t factor);
