// The editor's pages: up to 64 images open at once, each a page of its own, one of them
// shown, in the order the user opened them.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "canvas/page.h"

class PageList {
public:
    static constexpr size_t MOST_PAGES = 64;

    // One clear page, the current one.
    PageList();
    ~PageList();
    PageList(const PageList&) = delete;
    PageList& operator=(const PageList&) = delete;

    size_t size() const { return pages_.size(); }
    bool full() const { return pages_.size() >= MOST_PAGES; }
    Page& at(size_t index) { return *pages_[index]; }
    const Page& at(size_t index) const { return *pages_[index]; }

    // The page the keys, the tools and the dialogs act on, the one the canvas shows.
    Page& current() { return *pages_[current_]; }
    size_t current_index() const { return current_; }

    // Adds a clear page at the end, or after the current one, or a page made elsewhere (an
    // image opened into it) after the current one; nullptr when 64 pages are open. The page
    // added starts its undo and journal with its image as it is; the current page stays the
    // current one.
    Page* append();
    Page* insert_after_current();
    Page* adopt_after_current(std::unique_ptr<Page> page);

    // The index of a page of the list (size() for one that is not).
    size_t index_of(const Page* page) const;

    // The index of the page `step` pages on from the current one, going round.
    size_t index_after(int step) const;

    // Makes the page at the index the current one, its title the window's; nothing is painted
    // (the screen may be the text screen).
    void select(size_t index);

    // Makes it the current one and shows it: its view where it was left, its title.
    void show(size_t index);

    // Closes the page at the index (its journal goes too): the one after it becomes the
    // current one, or the one before when it was the last, to be shown by the caller;
    // closing the only page leaves one clear page.
    void close(size_t index);

private:
    // Tells each page its place among the others and whether it is the one shown.
    void note_places();

    std::vector<std::unique_ptr<Page>> pages_;
    size_t current_ = 0;
};
