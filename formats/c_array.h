// An image as a C array for the one-bit screens of microcontrollers: two defines for its size
// and the bytes in one of the bit layouts their libraries take.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "formats/image_format.h"
#include "image/image.h"

// The format's row: C text saved under ".H" and ".C", in the options' layout, named after
// the file; only written.
extern const ImageFormat C_ARRAY_FORMAT;

// The layout's short name ("msb", "lsb", "pages") and the layout of one, false for another.
const char* c_array_layout_name(CArrayLayout layout);
bool c_array_layout_of_name(const char* name, CArrayLayout& layout);

// A C identifier made of a file's name: its folders and extension dropped, every character
// that cannot be in one turned into '_', a '_' before a leading digit, a '_' after a C
// keyword; "image" for a name that leaves nothing.
std::string c_identifier(const char* file_name);

// The image's bytes in the layout.
std::string c_array_bytes(const Image& image, CArrayLayout layout);

// Writes the bytes as "0x..", twelve to a line after the indent, a ", " between two and a
// "," at each line's end but the last.
void write_hex_lines(FILE* stream, const std::string& bytes, const char* indent);

// Writes to a stream opened "wb":
//   #define NAME_WIDTH W
//   #define NAME_HEIGHT H
//   static const unsigned char NAME[] = { 0x.., ... };
// after a comment that names the layout. False, writing nothing, for an image of no pixels
// (an empty array is no C).
bool write_c_array(FILE* stream, const Image& image, const char* name, CArrayLayout layout);
