// The text tool's fonts, read from their files.
#include "tools/text_fonts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "pc/dos_files.h"

// An empty file fails like one over max_bytes, and after any failure bytes is empty, whatever it
// held before.
bool read_whole_file(const char* path, size_t max_bytes, std::vector<uint8_t>& bytes) {
    bytes.clear();
    const int fd = open_ordinary_file(path);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && st.st_size > 0 && static_cast<unsigned long long>(st.st_size) <= max_bytes;
    if (ok) {
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        // A read may return less than was asked: 600 of 1000 bytes leaves done at 600, and the
        // next read asks for the other 400. An interrupted read is simply tried again.
        while (ok && done < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) ok = false;  // a file that shrank while it was read
            else done += static_cast<size_t>(got);
        }
    }
    ::close(fd);
    if (!ok) bytes.clear();
    return ok;
}

// A variable that is unset or empty selects the default fonts. The result may be empty, which
// place_text answers with CannotDraw.
std::vector<TextFace> open_text_fonts() {
    const char* list = std::getenv("VELDOR_TEXT_FONTS");
    const std::vector<TextFontSpec> specs =
        list != nullptr && list[0] != '\0' ? parse_text_fonts(list) : default_text_fonts();
    std::vector<TextFace> faces;
    for (const TextFontSpec& spec : specs) {
        std::vector<uint8_t> bytes;
        if (!read_whole_file(spec.path.c_str(), TEXT_MAX_FONT_BYTES, bytes)) continue;
        TextFace face;
        if (face.open(std::move(bytes), spec.pixels)) faces.push_back(std::move(face));
    }
    return faces;
}
