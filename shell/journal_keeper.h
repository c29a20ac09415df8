// Keeps the journal of each open page's image as the user works (the files: services/journal.h):
// written at most a second after the last change and at least every five seconds while
// changes go on, by a worker thread so that drawing never waits for the disk; and offers
// the journals of editors that ended without saving at the next start.
#pragma once
#include <functional>
#include <vector>

#include "image/image.h"

class Page;

// Milliseconds after the last change, and after the first change not yet written, by which
// the journal is written.
constexpr unsigned JOURNAL_QUIET_MS = 1000;
constexpr unsigned JOURNAL_LONGEST_MS = 5000;

// When the journal of changes since first_ms, the last at last_ms, is due.
unsigned journal_due_ms(unsigned first_ms, unsigned last_ms);

// Takes the document as it now stands as the one whose changes are watched.
void keeper_start(Page& page);

// Each pass of the event loop: notes a change of the document, hands the journal write to
// the worker when it is due, and otherwise has a sleeping host wake by then. Nothing is
// written and no wake is asked for while the document stays as it is.
void keeper_pass(Page& page);

// After a command: an image that is kept as it is (a save of it whole, an undo back to
// the saved image) drops its journal.
void keeper_after_command(Page& page);

// The start question: offers, on the text screen, each journal that no running editor holds,
// newest first, one question each. Each image the user restores goes to a page of its own,
// which page_for_restored gives (nullptr: there is no room for more, and the journals left
// are offered at the next start): the page's journal is that one, and its file the one the
// image was worked on. Returns the restored images in the order of their pages. *closed is
// set when the window was closed during the question.
// (each as its frames: one, or every frame of a page of frames, with a grey page's planes).
struct RestoredImage {
    std::vector<Image> frames;
    int planes = 1;  // each frame holds this many planes stacked
};
std::vector<RestoredImage> keeper_offer_journals(const std::function<Page*()>& page_for_restored, bool* closed);

// The editor ends. keep false (a clean exit): the journal goes. keep true (a quit without
// the user's last word on a changed image): the image is written now and its journal stays
// for the next start.
void keeper_end(Page& page, bool keep);

// An abrupt end: the image is written to the journal at once, in this thread, and stays.
void keeper_write_now(Page& page, const Image& image);

// The page is about to go: the worker has nothing of its journal any more when this returns.
void keeper_forget(Page& page);

// With use false the editor's own thread writes the journal, at once when it is due (tests
// that must know when it is written); true is the default.
void keeper_use_worker(bool use);

// With watch false, changes are not looked at and no journal is written (tests that measure
// the host's sleeps, which the journal's deadline would lengthen); true is the default.
void keeper_watch(bool watch);

// Waits until the worker has written what it was given (tests).
void keeper_wait();

// Back to the start: nothing watched, no journal (tests).
void keeper_reset();
