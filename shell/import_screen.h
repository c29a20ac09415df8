// The import screen: a picture's one-bit result shown on the canvas as it will be, with
// keys that change its size, fit, method and tone, the result redrawn at once.
#pragma once
#include <cstdint>

#include "formats/picture_import.h"
#include "image/image.h"

class Page;

// What the import screen ended with.
enum class ImportEnd { Taken, Left };

// Runs the import screen over a decoded picture for the page (whose size the page target
// names): S the target size, F fit or fill, M the method, Left / Right the threshold or the
// brightness, Up / Down the contrast, I invert; Enter takes the result (Taken, the result
// set, and the choices in *taken when given), Esc or closing the window leaves with nothing
// changed. The window's title says
// where it stands. The page itself is not drawn on: the caller shows it again.
ImportEnd run_import_screen(const Page& page, PictureImport& picture, Image& result, ImportChoices* taken = nullptr);

// The choices after one of the screen's keys (a character, or 0 and an extended key's scan
// code): true when the key is one of its own.
bool import_key(ImportChoices& choices, uint8_t code, uint8_t scan);

// The import screen's keys as the help lists them, in order.
struct ImportKeyHelp {
    const char* keys;
    const char* help;
};
const ImportKeyHelp* import_key_help(int& count);
