// Ctrl+S, and the questions that offer its save before work would be left: the quit
// question, Ctrl+W's before a page closes and the one before a dropped file replaces a
// changed image.
#pragma once
#include <string>

class Page;
class PageList;

// Ctrl+S: the whole image to its file with no question, or to a name asked for when it has
// none yet. A failed save shows its message and the canvas comes back as it was.
void save_again(Page& page);

// The S of the questions, on the text screen: true once the image is saved.
bool saved_first(Page& page);

// What the quit question decided.
enum class QuitDecision {
    Stay,            // the canvas comes back as it was
    Quit,            // the image is kept as it is, or the user let it go
    QuitUnanswered,  // the window was closed again while the question was up
};

// Whether the program may end: at once when every page's image is kept as it is; else only
// when the user says so, asked once with how many images have changed (S saves each in
// turn first, asking a name where one has none; one not saved keeps the program and is
// shown).
QuitDecision ask_before_quitting(PageList& pages);

// Ctrl+W's question before the page closes: Quit (close it) at once for an image kept as it
// is; for a changed one when the user says so (S saves it first). A close of the window
// during the question keeps the page and is taken as a close (QuitUnanswered).
QuitDecision ask_before_closing(Page& page);

// Whether a dropped file may replace the image: at once for an image kept as it is; for a
// changed one S saves it first and Y opens without saving; any other key keeps it. A
// close of the window during the question keeps the image and is taken as a close.
bool drop_confirmed(Page& page, const std::string& dropped_path);
