// Image files by name: each opened once (ordinary files only, never blocking, in any
// letter case unless the match is exact) and read through the one image reader.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/image_reader.h"
#include "pc/dos_files.h"

// Opens an image file to read. On failure, nullptr with the reason in failure:
// GROB_NOT_OPENED (no such file), GROB_REFUSED (a directory, device or pipe) or
// GROB_UNREADABLE. Closed with dos_close.
FILE* open_image_file(const char* name, int16_t& failure, NameMatch match = NameMatch::AnyCase);

// Reads only the kind and size a file states: 0, or a reader result.
int16_t read_image_file_facts(const char* name, ImageFacts& facts);

// What a one-bit save over the named file would drop of what it holds, as the reader tells
// it from the header (ImageFacts::beyond_one_bit: "colour", "grey", ...), or nullptr for
// nothing: a file of one bit a pixel, or no file there to open.
const char* what_a_save_drops(const char* name);

// Reads an image file into an Image (see read_image): 0, or a reader result.
int16_t read_image_file(const char* name, Image& image, ImageFacts& facts, const ImageReadOptions& options = {},
                        NameMatch match = NameMatch::AnyCase);

// An image file of the current folder, as the listing shows it.
struct ListedImageFile {
    std::string name;  // without its extension when that is the default format's
    bool readable = false;
    ImageFacts facts;  // the kind and size its header states, when readable
};

// The files of every format read (by the table's extensions, in any letter case), in one
// order by their whole names, so that FROG.GRO and FROG.PNG stand together and apart.
std::vector<ListedImageFile> list_image_files();
