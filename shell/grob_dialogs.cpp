// The text-screen dialogs of save and load, the listing, and the command-line open.
#include "shell/grob_dialogs.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "canvas/page.h"
#include "device/console.h"
#include "formats/format_table.h"
#include "grobfile/image_files.h"
#include "grobfile/list_file.h"
#include "grobfile/load_progress.h"
#include "pc/dos_files.h"
#include "pc/machine.h"
#include "shell/banner.h"
#include "shell/grey_files.h"
#include "shell/save_format.h"
#include "shell/picture_open.h"
#include "shell/text_screen.h"
#include "shell/undo.h"
#include "tools/region.h"

namespace {

constexpr uint8_t TITLE_ATTRIBUTE = 14;
constexpr uint8_t TEXT_ATTRIBUTE = 7;

// The page's image is kept in the file of that name, written in that form.
void keep_file(Page& page, const char* name, const WriteOptions& options) {
    PageFile& file = page.file();
    file.name = name;
    file.confirmed = true;
    file.options = options;
    file.options.file_name = nullptr;
}

// A file opened is written again in the form it has.
void keep_file(Page& page, const char* name) { keep_file(page, name, write_options_of_file(name)); }

// Copies a name into the buffer and adds the default format's extension (".GRO") when it
// has no dot; false when it does not fit.
bool complete_name(const char* typed, char name[FILE_NAME_SIZE]) {
    const char* extension = default_format().extensions[0];
    size_t length = std::strlen(typed);
    bool needs_extension = std::strchr(typed, '.') == nullptr;
    if (length + (needs_extension ? std::strlen(extension) : 0) > FILE_NAME_SIZE - 1) return false;
    std::memcpy(name, typed, length + 1);
    if (needs_extension) std::strcat(name, extension);
    return true;
}

// The format a save writes: the one of the name's extension, else the default (a GROB).
const ImageFormat& format_to_save(const char* name) {
    const ImageFormat* format = writer_for_name(name);
    return format != nullptr ? *format : default_format();
}

// True when a file refused as an image is a picture rather than a GROB, by what its bytes
// were taken for or by its name: it "cannot be read as an image" instead of being "not a
// GROB file".
bool is_picture(ImageKind kind, const char* name) {
    const ImageFormat* named = format_for_name(name);
    return !format_of_kind(kind).grob || (named != nullptr && !named->grob);
}

// The window names the file the page now stands for, spelt as it is on disk.
void show_file_name(Page& page, const char* name) {
    char true_name[4096];  // a command-line name may be as long as a path
    dos_true_name(name, true_name, sizeof true_name);
    page.file().shown = true_name;
    machine_set_document_name(true_name);
}

// True when the name stands for an existing file (in any letter case) that is not the one the
// image was opened from or last saved to, or is that one but holds more than a save keeps
// (colour, grey, ...). One the save would refuse anyway (not an ordinary file, or one the
// user may not write) gets the save's error instead of the question.
bool replaces_another_file(const Page& page, const char* name) {
    char true_name[FILE_NAME_SIZE];
    dos_true_name(name, true_name, sizeof true_name);
    struct stat target;
    if (::stat(true_name, &target) != 0 || !S_ISREG(target.st_mode)) return false;
    if (::access(true_name, W_OK) != 0 || (target.st_mode & 0222) == 0) return false;
    const char* own = page.file().shown.c_str();
    struct stat document;
    return own[0] == '\0' || ::stat(own, &document) != 0 || document.st_dev != target.st_dev ||
           document.st_ino != target.st_ino || what_a_save_drops(true_name) != nullptr;
}

// Asks before a save replaces another file: true for Y; N, Esc or any other key go back to
// the name, as the quit question stays for any key but Y.
bool replace_confirmed(const char* name) {
    char true_name[FILE_NAME_SIZE];
    dos_true_name(name, true_name, sizeof true_name);
    make_showable(true_name);
    set_text_attribute(TEXT_ATTRIBUTE);
    console_print("\r\n %s exists. Replace it (Y/N)? ", true_name);
    uint8_t key = read_key();
    if (key == 0) read_key();  // an extended key is read whole, and is no Y
    return key == 'Y' || key == 'y';
}

// The reason of a failed save as the system words it ("No space left on device").
std::string failure_cause(int error) {
    return std::strerror(error != 0 ? error : EIO);
}

void wait_after_error(const char* headline, const char* cause = nullptr) {
    set_text_attribute(TEXT_ATTRIBUTE);
    show_failure_and_wait(headline, cause);
}

}  // namespace

bool ask_file_name(char name[FILE_NAME_SIZE], bool* left) {
    set_text_attribute(TEXT_ATTRIBUTE);
    console_print("\r\n\r\n Name of file: ");
    char typed[FILE_NAME_SIZE];
    bool escaped = read_text_line(typed, FILE_NAME_SIZE) == 1;
    if (left != nullptr) *left = escaped || typed[0] == '\0';
    if (complete_name(typed, name)) return true;
    name[0] = '\0';
    return false;
}

// Asks for the name a save writes to, again while the user will not let it replace another
// file. False when the user left with Esc or an empty name; named is false for a name that
// does not fit the buffer.
static bool ask_save_name(const Page& page, char name[FILE_NAME_SIZE], bool& named) {
    for (;;) {
        bool left = false;
        named = ask_file_name(name, &left);
        if (left) return false;
        if (!named || !replaces_another_file(page, name) || replace_confirmed(name)) return true;
    }
}

int16_t save_region(Page& page) {
    CapturedRegion picked;
    RegionCapture capture = pick_and_capture(page, picked, true);
    if (capture == RegionCapture::Cancelled) return -1;
    if (capture == RegionCapture::NoRoom) return 0;
    // The region's own size (of a grey page, each plane's part stacked): a pick of no width
    // still writes its height.
    Rect region = {0, 0, picked.area.width, picked.area.height * page.document().planes()};
    text_mode();
    set_text_attribute(TITLE_ATTRIBUTE);
    console_print("\r\n SAVE to file: ");
    list_grob_files();
    char name[FILE_NAME_SIZE];
    bool named = false;
    if (!ask_save_name(page, name, named)) return 0;  // Esc or an empty name: nothing is written
    WriteOptions options;
    if (named && !ask_write_options(name, options)) return 0;
    options.file_name = name;
    // The file is made in memory first, so that one that cannot be made is never half written.
    std::string bytes;
    // The whole image of a page of frames is all of them; a region is of the frame shown.
    const Document& document = page.document();
    const bool all_frames = document.frame_count() > 1 && picked.area == document.bounds();
    bool encoded = named && (saves_grey_png(document, name)
                                 ? all_frames ? document_grey_png_bytes(document, bytes)
                                              : grey_png_bytes(picked.block, document.planes(), bytes)
                             : all_frames ? frames_file_bytes(format_to_save(name), document.frames(), options, bytes)
                                          : image_area_bytes(format_to_save(name), picked.block, region, options, bytes));
    FILE* file = encoded ? dos_open(name, "wb") : nullptr;
    bool saved = false;
    int failure = !named ? ENAMETOOLONG : !encoded ? ENOMEM : errno;
    if (file != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        saved = dos_close(file) == 0;
        failure = errno;
    }
    if (saved) {
        show_file_name(page, name);
        undo_note_saved(page, picked.area);
        if (picked.area == page.document().bounds()) keep_file(page, name, options);
    } else {
        wait_after_error("ERROR - File NOT saved!", failure_cause(failure).c_str());
    }
    return 0;
}

namespace {

// How the editor reads a file: the whole image, refused when it is larger than an Image.
ImageReadOptions whole_image(const ReadProgress* progress) {
    ImageReadOptions options;
    options.whole = true;
    options.progress = progress;
    return options;
}

}  // namespace

bool place_in_document(Page& page, const Image& loaded) {
    // A file of no pixels opens as a clear image of the default size.
    Image copy;
    if (!(loaded.empty() ? copy.create(Document::DEFAULT_WIDTH, Document::DEFAULT_HEIGHT)
                         : copy.create(loaded.width(), loaded.height()))) {
        return false;
    }
    copy.paste(loaded, 0, 0);
    page.document().replace(std::move(copy));
    page.view().reset();
    return true;
}

// Opens a list file's frames into the page: *list is false (and nothing done) for a file
// that is no list. 0, or GROB_REFUSED or GROB_UNREADABLE with *why said.
static int16_t open_list_file(Page& page, const char* name, std::string& why, bool& list) {
    std::vector<Image> frames;
    const int16_t read = read_list_file(name, frames, why);
    list = read != NOT_A_LIST;
    if (read != 0) return list ? read : 0;
    if (!page.document().replace_frames(std::move(frames))) return GROB_UNREADABLE;
    page.view().reset();
    return 0;
}

int16_t load_image(Page& page) {
    text_mode();
    set_text_attribute(TITLE_ATTRIBUTE);
    console_print("\r\n LOAD from %s file: ", default_format().extensions[0]);
    list_grob_files();
    char name[FILE_NAME_SIZE];
    bool left = false;
    bool named = ask_file_name(name, &left);
    if (left) return -1;  // Esc or an empty name: nothing is read
    return load_named_image(page, named ? name : nullptr);
}

int16_t load_named_image(Page& page, const char* name) {
    bool named = name != nullptr;
    Image loaded;
    ImageFacts facts;
    LoadProgress progress;
    ReadProgress reporter = load_progress_reporter(progress);
    int16_t read = GROB_NOT_OPENED;
    bool list = false;
    if (named) read = open_list_file(page, name, facts.reason, list);
    if (named && !list) {
        // A picture opens through the import screen; its result is a new image of no file.
        if (std::unique_ptr<PictureImport> picture = picture_to_import(name, &reporter, read, facts)) {
            if (import_into_page(page, *picture) != 0) return -1;  // Esc: the page comes back as it was
            page.file() = PageFile{};
            machine_set_document_name(nullptr);
            reset_screen(page);
            return 0;
        }
        if (read == NO_IMPORT) read = read_image_file(name, loaded, facts, whole_image(&reporter));
    }
    if (read == 0 && !list && !place_in_document(page, loaded)) read = GROB_UNREADABLE;
    if (read != 0) {
        // A read stopped with Esc brings the previous image back without a message.
        if (read == GROB_NOT_OPENED) wait_after_error("ERROR - File NOT found!");
        if (read == GROB_REFUSED || read == GROB_UNREADABLE) {
            wait_after_error("ERROR - File NOT loaded!", facts.reason.empty() ? nullptr : facts.reason.c_str());
        }
        if (read == IMAGE_TOO_LARGE) {
            set_text_attribute(TEXT_ATTRIBUTE);
            console_print("\r\n ERROR - File NOT loaded! ");
            console_print("\r\n The image is %ld x %ld; Veldor edits images of up to ", facts.width, facts.height);
            console_print("\r\n %s. ", IMAGE_LIMITS_TEXT);
            wait_after_error("veldor --convert --fit makes a smaller copy.");
        }
        return -1;
    }
    show_file_name(page, name);
    keep_file(page, name);
    reset_screen(page);
    return 0;
}

int16_t open_command_line_image(Page& page, const char* argument, int grey_levels) {
    // Any name the system takes opens, as the converter's does; ".GRO" is added as to a typed one.
    std::string name = argument;
    if (name.find('.') == std::string::npos) name += default_format().extensions[0];
    LoadProgress progress;
    progress.output = ProgressOutput::StandardOutput;
    ReadProgress reporter = load_progress_reporter(progress);
    Image loaded;
    ImageFacts facts;
    bool list = grey_levels != 0;  // a grey image, like a list, is put in the page as it is read
    int16_t read = list ? open_grey_file(page, name.c_str(), grey_levels, facts)
                        : open_list_file(page, name.c_str(), facts.reason, list);
    if (!list) read = read_image_file(name.c_str(), loaded, facts, whole_image(&reporter));
    if (progress.shown) std_print("\n");
    if (read == 0) {
        // without the memory for it the document stays clear
        if (!list && !place_in_document(page, loaded)) return 0;
        page.document().take_changed();
        show_file_name(page, name.c_str());
        keep_file(page, name.c_str());
        return 0;
    }
    if (read == IMAGE_NO_MEMORY || read == IMAGE_CANCELLED) return 0;
    std::string shown = name;
    make_showable(shown.data());
    print_banner();
    if (read == IMAGE_TOO_LARGE) {
        std_print("\n Error: %s is %ld x %ld, larger than an image Veldor edits (%s); veldor --convert --fit "
                  "makes a smaller copy \n",
                  shown.c_str(), facts.width, facts.height, IMAGE_LIMITS_TEXT);
    } else if (read == GROB_REFUSED && !facts.reason.empty()) {
        std_print("\n Error: %s: %s \n", shown.c_str(), facts.reason.c_str());
    } else if (read == GROB_REFUSED && is_picture(facts.kind, name.c_str())) {
        std_print("\n Error: %s cannot be read as an image \n", shown.c_str());
    } else if (read == GROB_REFUSED) {
        std_print("\n Error: %s is not a GROB file \n", shown.c_str());
    } else if (read == GROB_UNREADABLE) {
        std_print("\n Error: %s cannot be read \n", shown.c_str());
    } else {
        std_print("\n Error: %s not found \n", shown.c_str());
    }
    return -1;
}

bool write_image_file(const char* name, const Image& image, const WriteOptions& form) {
    WriteOptions options = form;
    options.file_name = name;
    // The file is made in memory first, so that one that cannot be made is never half written.
    std::string bytes;
    if (!image_area_bytes(format_to_save(name), image, image.bounds(), options, bytes)) {
        if (errno == 0) errno = ENOMEM;  // the callers clear errno: a cause the encoder left stays
        return false;
    }
    FILE* file = dos_open(name, "wb");
    if (file == nullptr) return false;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    return dos_close(file) == 0;
}

bool write_document_file(const char* name, const Document& document, const WriteOptions& form) {
    const bool grey_png = saves_grey_png(document, name);
    if (document.frame_count() < 2 && !grey_png) return write_image_file(name, document.image(), form);
    WriteOptions options = form;
    options.file_name = name;
    std::string bytes;
    if (!(grey_png ? document_grey_png_bytes(document, bytes)
                   : frames_file_bytes(format_to_save(name), document.frames(), options, bytes))) {
        if (errno == 0) errno = ENOMEM;
        return false;
    }
    FILE* file = dos_open(name, "wb");
    if (file == nullptr) return false;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    return dos_close(file) == 0;
}

// A save of the whole document went well: the document is kept in that file.
static void note_document_saved(Page& page, const char* name, const WriteOptions& options) {
    show_file_name(page, name);
    undo_note_saved(page, page.document().bounds());
    keep_file(page, name, options);
}

// One line on what the page's file holds that a save over it would drop, when it holds any.
static void say_what_a_save_drops(const Page& page) {
    const std::string& name = page.file().name;
    const char* drops = name.empty() ? nullptr : what_a_save_drops(name.c_str());
    if (drops == nullptr) return;
    std::string shown = name;
    make_showable(shown.data());
    set_text_attribute(TEXT_ATTRIBUTE);
    console_print("\r\n %s holds %s; a save keeps one bit of it. ", shown.c_str(), drops);
}

int16_t save_document_as(Page& page) {
    text_mode();
    say_what_a_save_drops(page);
    set_text_attribute(TITLE_ATTRIBUTE);
    console_print("\r\n SAVE the whole image to file: ");
    list_grob_files();
    char name[FILE_NAME_SIZE];
    bool named = false;
    if (!ask_save_name(page, name, named)) return -1;  // Esc or an empty name: nothing is written
    WriteOptions options;
    if (named && !ask_write_options(name, options)) return -1;
    errno = 0;
    if (!named || !write_document_file(name, page.document(), options)) {
        int failure = !named ? ENAMETOOLONG : errno;
        wait_after_error("ERROR - File NOT saved!", failure_cause(failure).c_str());
        return -1;
    }
    note_document_saved(page, name, options);
    return 0;
}

SaveResult save_document_again(Page& page, bool replace_agreed) {
    PageFile& file = page.file();
    if (file.name.empty()) return SaveResult::NoFile;
    if (!file.confirmed) return SaveResult::Unconfirmed;
    std::string name = file.name;
    // A grey page keeps its levels in a PNG.
    const bool keeps_all = replace_agreed || saves_grey_png(page.document(), name.c_str());
    if (!keeps_all && what_a_save_drops(name.c_str()) != nullptr) return SaveResult::KeepsOneBit;
    errno = 0;
    const WriteOptions options = file.options;
    if (!write_document_file(name.c_str(), page.document(), options)) {
        file.save_failure = errno != 0 ? errno : EIO;
        return SaveResult::Failed;
    }
    note_document_saved(page, name.c_str(), options);
    return SaveResult::Saved;
}

int16_t save_document_confirmed(Page& page) {
    text_mode();
    say_what_a_save_drops(page);
    std::string shown = page.file().name;
    make_showable(shown.data());
    set_text_attribute(TEXT_ATTRIBUTE);
    struct stat st;
    if (::stat(page.file().name.c_str(), &st) == 0) {
        console_print("\r\n %s exists. Replace it (Y/N)? ", shown.c_str());
    } else {
        console_print("\r\n %s is a new file. Save it there (Y/N)? ", shown.c_str());
    }
    uint8_t key = read_key();
    if (key == 0) read_key();
    if (key != 'Y' && key != 'y') return save_document_as(page);
    page.file().confirmed = true;
    if (save_document_again(page, true) == SaveResult::Saved) return 0;
    show_save_failure(page);
    return -1;
}

int16_t show_save_failure(const Page& page) {
    text_mode();
    std::string shown = page.file().name;
    make_showable(shown.data());
    set_text_attribute(TEXT_ATTRIBUTE);
    console_print("\r\n %s", shown.c_str());
    wait_after_error("ERROR - File NOT saved!", failure_cause(page.file().save_failure).c_str());
    return 0;
}
