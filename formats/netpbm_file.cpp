// The netpbm reader: a header of numbers (or a PAM's named lines), then samples, raw or plain.
#include "formats/netpbm_file.h"

#include <cstring>
#include <vector>

#include "formats/picture_rows.h"

namespace {

// Turns PBM, PGM, PPM and PAM bytes into rows of 16-bit grey. One Cursor runs forward through the
// bytes: the header parsers fill a Header and leave the cursor on the first sample, and read_rows
// then relies on that Header alone to interpret what follows. The size is checked before the
// receiver's begin and before the row buffer is made. Rows are handed on as they are finished, so
// a fault in the samples can be reported after the receiver already has the rows above it.
constexpr char FORMAT[] = "netpbm";

// A position in bytes it does not own. at never passes count, which the tests for remaining bytes
// rely on when they subtract the two.
struct Cursor {
    const uint8_t* bytes;
    size_t count;
    size_t at = 0;

    bool done() const { return at >= count; }
    bool space(uint8_t c) const { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

    // Skips white space and comments (from '#' to the end of the line).
    void skip_blanks() {
        while (at < count) {
            // The comment is skipped up to its line break, which the next turn of the loop takes
            // as white space.
            if (bytes[at] == '#') {
                while (at < count && bytes[at] != '\n' && bytes[at] != '\r') ++at;
            } else if (space(bytes[at])) {
                ++at;
            } else {
                break;
            }
        }
    }

    // A decimal number after blanks, at most `most`; false when there is none or it is larger.
    bool number(unsigned long most, unsigned long& value) {
        skip_blanks();
        if (at >= count || bytes[at] < '0' || bytes[at] > '9') return false;
        value = 0;
        while (at < count && bytes[at] >= '0' && bytes[at] <= '9') {
            value = value * 10 + (bytes[at++] - '0');
            // Testing after each digit stops a long number before it can overflow: with most
            // 65535, "700000" ends at 70000. value then holds that partial number, so it means
            // nothing after false.
            if (value > most) return false;
        }
        return true;
    }
};

enum class Layout { Grey, GreyAlpha, Rgb, RgbAlpha };

struct Header {
    int magic = 0;  // 1 to 7
    // A PBM header states no maximum, so the 1 set here stays and serves as the limit for its
    // samples.
    unsigned long width = 0, height = 0, maxval = 1, depth = 1;
    Layout layout = Layout::Grey;
    bool bits = false;  // PBM: one bit a pixel, 1 black (a PAM's BLACKANDWHITE is grey: 1 white)
};

// Returns the result as well as setting the reason, so a caller can refuse in one statement.
int16_t refuse(std::string* reason, const char* text) {
    set_reason(reason, FORMAT, text);
    return GROB_REFUSED;
}

// A PAM header: lines of a name and values up to ENDHDR.
int16_t read_pam_header(Cursor& c, Header& h, std::string* reason) {
    // The lines may come in any order, so each flag records that its name was met. A name given
    // twice keeps the later value.
    bool width = false, height = false, depth = false, maxval = false;
    for (;;) {
        c.skip_blanks();
        size_t start = c.at;
        while (c.at < c.count && !c.space(c.bytes[c.at])) ++c.at;
        size_t length = c.at - start;
        auto is = [&](const char* name) { return length == std::strlen(name) && std::memcmp(c.bytes + start, name, length) == 0; };
        // skip_blanks stops only at a non-blank byte or at the end, so an empty word means the
        // data ran out.
        if (length == 0) return refuse(reason, "the PAM header has no ENDHDR");
        if (is("ENDHDR")) break;
        if (is("WIDTH")) {
            // One more than the largest side still parses, which leaves it to the size check in
            // read_netpbm_bytes, whose message names the limits.
            width = c.number(PICTURE_MAX_SIDE + 1, h.width);
            if (!width) return refuse(reason, "a PAM WIDTH that is no number or too large");
        } else if (is("HEIGHT")) {
            height = c.number(PICTURE_MAX_SIDE + 1, h.height);
            if (!height) return refuse(reason, "a PAM HEIGHT that is no number or too large");
        } else if (is("DEPTH")) {
            // number accepts 0, hence the second test. Together they keep the index into BY_DEPTH
            // between 0 and 3.
            depth = c.number(4, h.depth) && h.depth >= 1;
            if (!depth) return refuse(reason, "a PAM DEPTH other than 1 to 4");
        } else if (is("MAXVAL")) {
            maxval = c.number(65535, h.maxval);
            if (!maxval) return refuse(reason, "a PAM MAXVAL that is no number or above 65535");
        } else if (is("TUPLTYPE")) {
            // The depth says all the reading needs (grey or RGB, with alpha or without).
            while (c.at < c.count && c.bytes[c.at] != '\n' && c.bytes[c.at] != '\r') ++c.at;
        } else {
            return refuse(reason, "a PAM header line of an unknown name");
        }
    }
    if (!width || !height || !depth || !maxval) return refuse(reason, "the PAM header lacks WIDTH, HEIGHT, DEPTH or MAXVAL");
    if (c.at >= c.count || (c.bytes[c.at] != '\n' && c.bytes[c.at] != '\r')) return refuse(reason, "no end of line after ENDHDR");
    // Just one byte is passed over: the samples start right after it, and a raw sample may itself
    // have the value of a line break.
    ++c.at;
    // scale in read_rows divides by the maximum.
    if (h.maxval < 1) return refuse(reason, "a PAM MAXVAL of 0");
    static constexpr Layout BY_DEPTH[] = {Layout::Grey, Layout::GreyAlpha, Layout::Rgb, Layout::RgbAlpha};
    h.layout = BY_DEPTH[h.depth - 1];
    return 0;
}

int16_t read_header(Cursor& c, Header& h, std::string* reason) {
    // This also guarantees the two bytes read next and a digit from 1 to 7.
    if (!is_netpbm_signature(c.bytes, c.count)) return refuse(reason, "no magic number P1 to P7");
    h.magic = c.bytes[1] - '0';
    c.at = 2;
    if (h.magic == 7) return read_pam_header(c, h, reason);
    if (!c.number(PICTURE_MAX_SIDE + 1, h.width) || !c.number(PICTURE_MAX_SIDE + 1, h.height)) {
        return refuse(reason, "a width or height that is no number or too large");
    }
    h.bits = h.magic == 1 || h.magic == 4;
    // For a PBM the test stops at h.bits and reads no number; in a plain one the next digit is
    // already a pixel.
    if (!h.bits && (!c.number(65535, h.maxval) || h.maxval == 0)) return refuse(reason, "a maximum value other than 1 to 65535");
    h.layout = h.magic == 3 || h.magic == 6 ? Layout::Rgb : Layout::Grey;
    h.depth = h.layout == Layout::Rgb ? 3 : 1;
    if (h.magic >= 4) {
        // One white-space character ends a raw header; the samples follow it.
        if (c.at >= c.count || !c.space(c.bytes[c.at])) return refuse(reason, "no white space after the header");
        // skip_blanks would be wrong here, since a raw sample may have the value of a space or of
        // '#'.
        ++c.at;
    }
    return 0;
}

// Reads the next sample into value: raw (one or two bytes) or plain (a decimal number; a
// plain PBM's digits may touch). False with the reason when cut short or above the maximum.
bool next_sample(Cursor& c, const Header& h, bool raw, uint32_t& value, const char*& why) {
    if (raw) {
        // A maximum of 255 still fits one byte a sample; from 256 on each takes two.
        int size = h.maxval > 255 ? 2 : 1;
        if (c.count - c.at < static_cast<size_t>(size)) {
            why = "the samples are cut short";
            return false;
        }
        // The high byte comes first: 0x01 0x2C is 300.
        value = size == 2 ? (c.bytes[c.at] << 8 | c.bytes[c.at + 1]) : c.bytes[c.at];
        c.at += size;
    } else if (h.bits) {
        c.skip_blanks();
        if (c.done() || (c.bytes[c.at] != '0' && c.bytes[c.at] != '1')) {
            why = c.done() ? "the samples are cut short" : "a plain PBM pixel other than 0 or 1";
            return false;
        }
        // One digit is taken at a time, so "101" is three pixels, where number would read a
        // hundred and one.
        value = c.bytes[c.at++] - '0';
    } else {
        unsigned long v;
        if (!c.number(65535, v)) {
            why = c.done() ? "the samples are cut short" : "a sample that is no number";
            return false;
        }
        value = static_cast<uint32_t>(v);
    }
    // Without this a sample could scale to more than GREY_WHITE and be cut to a wrong grey when
    // stored in 16 bits.
    if (value > h.maxval) {
        why = "a sample above the maximum value";
        return false;
    }
    return true;
}

int16_t read_rows(Cursor& c, const Header& h, const GreyRowReceiver& receiver, std::string* reason) {
    std::vector<uint16_t> grey(h.width);
    bool raw = h.magic >= 4;
    // Adding half the maximum rounds to the nearest: 50 of 100 gives (3276750 + 50) / 100 = 32768.
    // A sample equal to the maximum gives exactly GREY_WHITE.
    auto scale = [&](uint32_t v) { return static_cast<uint32_t>((uint64_t{v} * GREY_WHITE + h.maxval / 2) / h.maxval); };
    for (unsigned long y = 0; y < h.height; ++y) {
        if (h.magic == 4) {
            // Each raw PBM row starts on a new byte: 10 pixels take two bytes, and the last six
            // bits are passed over unread.
            size_t row_bytes = (h.width + 7) / 8;
            if (c.count - c.at < row_bytes) return refuse(reason, "the samples are cut short");
            for (unsigned long x = 0; x < h.width; ++x) {
                // The leftmost pixel is the top bit: pixel 10 is bit 5 of the row's second byte.
                bool black = (c.bytes[c.at + x / 8] >> (7 - x % 8)) & 1;
                grey[x] = black ? 0 : GREY_WHITE;
            }
            c.at += row_bytes;
        } else {
            for (unsigned long x = 0; x < h.width; ++x) {
                uint32_t s[4] = {};
                const char* why = nullptr;
                for (unsigned long k = 0; k < h.depth; ++k) {
                    if (!next_sample(c, h, raw, s[k], why)) return refuse(reason, why);
                }
                // Only a plain PBM comes here, as a raw one took the branch above. Its 1 is black,
                // so it must not go through scale, which would make it white.
                if (h.bits) {
                    grey[x] = s[0] ? 0 : GREY_WHITE;
                    continue;
                }
                uint32_t value = h.layout == Layout::Rgb || h.layout == Layout::RgbAlpha
                                     ? grey_of_rgb(scale(s[0]), scale(s[1]), scale(s[2]))
                                     : scale(s[0]);
                // Alpha is the sample after the colours, so s[1] for grey and s[3] for RGB. It is
                // scaled like them, so that both values given to over_white have the same range.
                if (h.layout == Layout::GreyAlpha) value = over_white(value, scale(s[1]));
                if (h.layout == Layout::RgbAlpha) value = over_white(value, scale(s[3]));
                grey[x] = static_cast<uint16_t>(value);
            }
        }
        // A false answer from hand_row stops the read at this row, with the samples below left
        // unread.
        if (!hand_row(receiver, static_cast<long>(y), grey.data(), static_cast<long>(h.height))) return IMAGE_CANCELLED;
    }
    return 0;
}

}  // namespace

bool is_netpbm_signature(const uint8_t* bytes, size_t count) {
    if (count < 2 || bytes[0] != 'P' || bytes[1] < '1' || bytes[1] > '7') return false;
    // A PAM's magic number is a line of its own.
    return bytes[1] != '7' || (count >= 3 && (bytes[2] == '\n' || bytes[2] == '\r'));
}

int16_t read_netpbm_bytes(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyRowReceiver* receiver,
                          std::string* reason) {
    Cursor c{bytes, count};
    Header h;
    // A refused header leaves the size in the facts as the caller had it.
    if (int16_t refused = read_header(c, h, reason); refused != 0) return refused;
    if (!picture_fits(static_cast<long>(h.width), static_cast<long>(h.height))) {
        return refuse(reason, h.width == 0 || h.height == 0 ? "a picture of no pixels" : "larger than 16,384 pixels a side or 64,000,000 in all");
    }
    facts.width = static_cast<long>(h.width);
    facts.height = static_cast<long>(h.height);
    // Only a true PBM counts as one bit. A PAM with a maximum of 1 is reported as "grey", since
    // its header does not set bits.
    facts.beyond_one_bit = h.bits                                                          ? nullptr
                           : h.layout == Layout::GreyAlpha || h.layout == Layout::RgbAlpha ? "transparency"
                           : h.layout == Layout::Rgb                                       ? "colour"
                                                                                           : "grey";
    // Without a receiver the samples are not looked at, so a file cut short after its header still
    // gives 0.
    if (receiver == nullptr) return 0;
    if (int16_t answer = receiver->begin(receiver->context, facts); answer != 0) return answer;
    return read_rows(c, h, *receiver, reason);
}

namespace {

int16_t read_netpbm(FILE* file, ImageFacts& facts, const GreyRowReceiver* receiver) {
    return read_picture_stream(file, facts, receiver, read_netpbm_bytes, FORMAT);
}

}  // namespace

// This row is read only: with no writer, write_image_area returns false for it.
const ImageFormat NETPBM_FORMAT = {
    .kind = ImageKind::Netpbm,
    .name = "a netpbm picture",
    .variant = nullptr,
    .extensions = {".PBM", ".PGM", ".PPM", ".PNM", ".PAM"},
    .sniff = is_netpbm_signature,
    .read = read_netpbm,
    .write = nullptr,
    .options = 0,
    .grob = false,
    .sendable = false,
};
