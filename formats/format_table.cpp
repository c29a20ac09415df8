// The rows of the format table and the look-ups over them.
#include "formats/format_table.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/bmp_file.h"
#include "formats/c_array.h"
#include "formats/gif_file.h"
#include "formats/grob_binary.h"
#include "formats/grob_format.h"
#include "formats/grob_program.h"
#include "formats/jpeg_file.h"
#include "formats/netpbm_file.h"
#include "formats/pbm_file.h"
#include "formats/png_file.h"
#include "formats/tiff_file.h"
#include "formats/webp_file.h"
#include "formats/xbm_file.h"

namespace {

// A new format is one more row here; its codec's file holds the row.
constexpr const ImageFormat* FORMATS[] = {
    &TEXT_GROB_FORMAT,
    &BINARY_GROB_FORMAT,
    &PNG_FORMAT,
    &JPEG_FORMAT,
    &GIF_FORMAT,
    &BMP_FORMAT,
    &WEBP_FORMAT,
    &TIFF_FORMAT,
    &NETPBM_FORMAT,
    &GROB_PROGRAM_FORMAT,
    &XBM_FORMAT,
    &PBM_FORMAT,
    &C_ARRAY_FORMAT,
};

// The last three uses ask for a writer as well as the option bit, so a row that only reads is
// never listed for them.
bool of_use(const ImageFormat& format, FormatUse use) {
    switch (use) {
    case FormatUse::Read: return format.read != nullptr;
    case FormatUse::Written: return format.write != nullptr;
    case FormatUse::Edited: return format.read != nullptr && format.write != nullptr;
    case FormatUse::Scaled: return format.write != nullptr && (format.options & WRITE_SCALE) != 0;
    case FormatUse::Modelled: return format.write != nullptr && (format.options & WRITE_MODEL) != 0;
    case FormatUse::Laid: return format.write != nullptr && (format.options & WRITE_LAYOUT) != 0;
    }
    return false;
}

// The table's order settles an extension that several rows share. With `written` set, rows without
// a writer are passed over, so a later row can win.
const ImageFormat* first_of_name(const char* name, bool written) {
    for (const ImageFormat* format : FORMATS) {
        if (written && format->write == nullptr) continue;
        for (const char* extension : format->extensions) {
            if (extension != nullptr && name_has_extension(name, extension)) return format;
        }
    }
    return nullptr;
}

}  // namespace

std::span<const ImageFormat* const> image_formats() { return FORMATS; }

const ImageFormat& format_of_kind(ImageKind kind) {
    for (const ImageFormat* format : FORMATS) {
        if (format->kind == kind) return *format;
    }
    // A kind that has no row falls back to the text GROB, so the reference is always valid.
    return default_format();
}

const ImageFormat& format_of_bytes(const uint8_t* first, size_t count) {
    for (const ImageFormat* format : FORMATS) {
        if (format->sniff != nullptr && format->sniff(first, count)) return *format;
    }
    // Second pass, for the format that no signature can tell. It must follow all the sniffs, or it
    // would claim files that a later row recognises. Rows that only write are skipped.
    for (const ImageFormat* format : FORMATS) {
        if (format->sniff == nullptr && format->read != nullptr) return *format;
    }
    return default_format();
}

const ImageFormat& default_format() { return TEXT_GROB_FORMAT; }

const ImageFormat* writer_for_name(const char* name) { return first_of_name(name, true); }

const ImageFormat* format_for_name(const char* name) { return first_of_name(name, false); }

std::vector<const char*> format_extensions(FormatUse use) {
    std::vector<const char*> extensions;
    for (const ImageFormat* format : FORMATS) {
        if (!of_use(*format, use)) continue;
        for (const char* extension : format->extensions) {
            // Extensions fill the array from the front, so the first null ends them.
            if (extension == nullptr) break;
            // A name of this extension that an earlier row writes is no file of this one.
            if (use != FormatUse::Read && first_of_name(extension, true) != format) continue;
            auto same = [&](const char* other) { return std::strcmp(other, extension) == 0; };
            // Several readers may share an extension, and the check above doesn't cover `Read`, so
            // repeats are dropped here.
            if (std::none_of(extensions.begin(), extensions.end(), same)) extensions.push_back(extension);
        }
    }
    return extensions;
}

std::string extension_list(FormatUse use, const char* prefix, const char* last_separator) {
    const std::vector<const char*> extensions = format_extensions(use);
    std::string list;
    for (size_t i = 0; i < extensions.size(); ++i) {
        // Three extensions with prefix "*" and last separator " or " give "*.GRO, *.PNG or *.H". A
        // single one gets no separator, and none gives an empty string.
        if (i > 0) list += i + 1 == extensions.size() ? last_separator : ", ";
        list += prefix;
        list += extensions[i];
    }
    return list;
}

bool name_has_extension(const char* name, const char* extension) {
    size_t length = std::strlen(name), ending = std::strlen(extension);
    // The length test comes first because a shorter name would put the pointer before its start.
    // For "a.png" and ".PNG" the comparison starts at 5 - 4 = 1.
    return length >= ending && strcasecmp(name + length - ending, extension) == 0;
}
