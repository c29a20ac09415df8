// The netpbm formats, read by a reader of our own: PBM, PGM and PPM, plain (P1-P3) and raw
// (P4-P6), and PAM (P7) of one to four channels; the first image of a file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/image_format.h"
#include "formats/image_rows.h"

// The format table's row, read only.
extern const ImageFormat NETPBM_FORMAT;

// True when the first bytes are a netpbm magic number ("P1" to "P7").
bool is_netpbm_signature(const uint8_t* bytes, size_t count);

// Reads a netpbm picture from bytes: the facts (its size), then (with a receiver) its rows
// as grey, black where a PBM's bit is 1, alpha over white. 0, GROB_REFUSED with the reason
// (a broken header, samples above the maximum, cut short, over the picture limits), the
// receiver's own answer, or IMAGE_CANCELLED.
int16_t read_netpbm_bytes(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyRowReceiver* receiver,
                          std::string* reason = nullptr);
