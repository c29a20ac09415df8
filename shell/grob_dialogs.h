// The save and load commands, the directory listing and the command-line open.
#pragma once
#include <cstdint>

#include "canvas/canvas.h"
#include "formats/image_format.h"
#include "image/image.h"
#include "shell/file_listing.h"

class Document;
class Page;

constexpr int FILE_NAME_SIZE = 80;

// F2: saves a dragged region. -1 when the region was cancelled, else 0.
int16_t save_region(Page& page);

// F3: loads a file as the document, whole: the document takes the image's own size. 0 when
// an image was loaded and shown, else -1.
int16_t load_image(Page& page);

// Loads a named file as F3 does once it has the name, on the text screen F3 shows: 0 when the
// image was loaded and shown, else -1 after the message (nullptr: a name that did not fit).
int16_t load_named_image(Page& page, const char* name);

// Makes the document the loaded image as a load does (no step of its own). False when out
// of memory.
bool place_in_document(Page& page, const Image& loaded);

// Asks for a file name and adds ".GRO" when it has no dot. False when the name would
// not fit the buffer, which makes it a name that cannot be opened. Sets *left (when
// given) when the user left the prompt with Esc or an empty line.
bool ask_file_name(char name[FILE_NAME_SIZE], bool* left = nullptr);

// Opens the image named on the command line as the document (in grey_levels, 2, 4 or 8,
// when not 0): 0 (also when nothing could be read), -1 after printing why the program
// cannot start.
int16_t open_command_line_image(Page& page, const char* argument, int grey_levels = 0);

// Writes an image to a file in the format of the name's extension (a text GROB for a name of
// none), in the form the options give. True when the whole file was written; an existing file
// is replaced only then.
bool write_image_file(const char* name, const Image& image, const WriteOptions& options = {});
// The same for the whole document: one frame as its image, frames as a list of GROBs in a
// text GROB file and as a sheet (the frames left to right) in any other format.
bool write_document_file(const char* name, const Document& document, const WriteOptions& options = {});

// Ctrl+S with a file known: writes the whole document there with no question. On success
// the image counts as kept and the title names the file. Unconfirmed: nothing written, the file is
// one the user has not yet said may be written (save_document_confirmed asks).
// KeepsOneBit: nothing written, the file holds more than a save keeps (colour, grey, more
// frames, a picture of another format), so a name is asked as for a new image
// (save_document_as says why). replace_agreed: the user has said Y to replacing the file.
enum class SaveResult { Saved, Failed, NoFile, Unconfirmed, KeepsOneBit };
SaveResult save_document_again(Page& page, bool replace_agreed = false);

// Ctrl+S of a file not yet confirmed, on the text screen: asks, naming the file by its full
// path, whether to replace it (or make it); Y writes there as save_document_again and the
// file counts as the user's from then on, any other answer asks for a name as
// save_document_as does. 0 when saved, else -1.
int16_t save_document_confirmed(Page& page);

// Ctrl+S with no file yet, or one a save would not keep whole (after a line saying why), on
// the text screen: lists the files, asks for a name and writes the
// whole document there, which becomes its file. 0 when saved; -1 when left with Esc or an
// empty name, or after the failure's message.
int16_t save_document_as(Page& page);

// The text screen's message for a failed save of the document's file, with its cause on a
// second line as F2's has ("No space left on device"), then a key.
int16_t show_save_failure(const Page& page);
