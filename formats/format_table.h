// The table of image formats: a row each (image_format.h), the one place that knows which
// formats there are. The reader tells a file's format by the rows' sniffs, a save chooses
// its writer by the name's extension, and the listing, the converter, the send and the
// usage text take the formats from here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/image_format.h"

// Every row, in the order listings, lists of extensions and the help show them.
std::span<const ImageFormat* const> image_formats();

// The row of a kind.
const ImageFormat& format_of_kind(ImageKind kind);

// The format of a file by its first bytes (count of them, at most FORMAT_SNIFF_BYTES): the
// first row whose sniff takes them, else the one that takes what no sniff does.
const ImageFormat& format_of_bytes(const uint8_t* first, size_t count);

// The format a name without an extension of its own is given and saved as: the calculator's
// text GROB.
const ImageFormat& default_format();

// The format that writes files of the name's extension (in any letter case), or nullptr.
const ImageFormat* writer_for_name(const char* name);

// The first format of the name's extension, read or written, or nullptr.
const ImageFormat* format_for_name(const char* name);

// Which rows a list of extensions is made of: those read, written, both read and written
// (the editor's own), or written with the option of a scale, a calculator model or a bit
// layout.
enum class FormatUse { Read, Written, Edited, Scaled, Modelled, Laid };

// The distinct extensions of the rows of that use, in the table's order (for a use that
// writes, only those each row is the writer of).
std::vector<const char*> format_extensions(FormatUse use);

// The distinct extensions of the rows of that use, each after the prefix, joined by ", " and
// the last by last_separator: (Written, "", " or ") gives ".GRO or .PNG".
std::string extension_list(FormatUse use, const char* prefix, const char* last_separator);

// True when the name ends in the extension, in any letter case.
bool name_has_extension(const char* name, const char* extension);
