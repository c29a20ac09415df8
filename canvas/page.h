// A page: one image and everything that belongs to it: the document, the view of it, the
// history of its changes, the file it came from, what the title shows and its journal. The
// editor holds its pages; the tools, dialogs and commands are handed the one they act on.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "canvas/view.h"
#include "formats/image_format.h"
#include "image/document.h"
#include "image/history.h"
#include "services/journal.h"

// The file the image came from or was last saved to whole: where Ctrl+S writes the whole
// image again.
struct PageFile {
    std::string name;  // "" for none
    // False while the file is one the user did not name here (a restored journal's file in
    // another folder): the first save asks before it writes there.
    bool confirmed = true;
    int save_failure = 0;  // why the last save of the file failed, as errno
    // The form the file is written in again (its calculator, its layout; file_name unset),
    // as last saved, or as the file opened had it.
    WriteOptions options;
    // The name the window's title shows, spelt as on disk ("" for none): the file the image
    // was opened from or last saved to, whole or in part.
    std::string shown;
};

// Undo over the page's document, and the image it counts as kept in its file.
struct PageUndo {
    History history;
    std::vector<Image> kept;  // the frames last loaded or wholly saved
    int kept_planes = 1;      // and their planes
};

// What the title shows besides the image's size and the zoom.
struct PageTitle {
    bool changed = false;   // the image has unsaved changes
    int region_width = -1;  // the region being dragged out (a negative width: none)
    int region_height = 0;
    // The page's place among the editor's pages: only the page shown has its title in the
    // window, which names the place when there is more than one page.
    bool shown = true;
    int number = 1;
    int count = 1;
};

// The journal of the page's image and the times of its changes that it waits to write.
struct PageJournal {
    JournalFile file;
    uint64_t seen_changes = 0;  // the document's change count last looked at
    bool waiting = false;       // changes not yet handed to the writer
    unsigned first_ms = 0;      // the first of them
    unsigned last_ms = 0;       // the last of them
    long long last_wall = 0;    // the last change, in seconds since the epoch
    int wake_slot = 0;          // tells its standing deadline from other pages' (0: none yet)
};

class Page {
public:
    // A clear image of the default size, seen from its top-left at the default zoom, with no
    // file, no steps and no journal.
    Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    Document& document() { return document_; }
    const Document& document() const { return document_; }
    View& view() { return view_; }
    const View& view() const { return view_; }
    PageUndo& undo() { return undo_; }
    const PageUndo& undo() const { return undo_; }
    PageFile& file() { return file_; }
    const PageFile& file() const { return file_; }
    PageTitle& title() { return title_; }
    const PageTitle& title() const { return title_; }
    PageJournal& journal() { return journal_; }

    // Expires when the page goes: what holds on to the page past its life (a step under
    // way) can tell.
    std::weak_ptr<const bool> lifetime() const { return lifetime_; }

private:
    std::shared_ptr<const bool> lifetime_ = std::make_shared<const bool>(true);
    Document document_;
    View view_{document_};
    PageUndo undo_;
    PageFile file_;
    PageTitle title_;
    PageJournal journal_;
};
