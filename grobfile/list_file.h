// A file of a list of GROBs (an animation's frames) read by name.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/image_format.h"
#include "image/image.h"

// What read_list_file answers for a file that is no list (or that does not open): the
// caller reads it as one image.
constexpr int16_t NOT_A_LIST = 1;

// Reads the list file: 0 with its frames, NOT_A_LIST, or GROB_REFUSED (GROB_UNREADABLE for
// a read error) with *why said.
int16_t read_list_file(const char* name, std::vector<Image>& frames, std::string& why);

// The same from a file opened (at its start); for a file that is no list the stream is
// put back at its start.
int16_t read_list_stream(FILE* file, std::vector<Image>& frames, std::string& why);

// The file for frames in the format: a list in a text GROB file, else a sheet of them left
// to right. False when it cannot be made (a sheet too wide for an image, no memory).
bool frames_file_bytes(const ImageFormat& format, const std::vector<Image>& frames, const WriteOptions& options,
                       std::string& bytes);
