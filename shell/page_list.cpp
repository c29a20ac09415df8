// The editor's pages, the current one, and the window's title and canvas for it.
#include "shell/page_list.h"

#include "canvas/redraw.h"
#include "canvas/title.h"
#include "pc/machine.h"
#include "shell/journal_keeper.h"
#include "shell/undo.h"

namespace {
// A new page's clear image is where its undo and its journal start.
Page* started(Page* page) {
    undo_start(*page);
    keeper_start(*page);
    return page;
}
}  // namespace

PageList::PageList() { pages_.push_back(std::make_unique<Page>()); }

PageList::~PageList() {
    for (std::unique_ptr<Page>& page : pages_) keeper_forget(*page);
}

Page* PageList::append() {
    if (full()) return nullptr;
    pages_.push_back(std::make_unique<Page>());
    note_places();
    return started(pages_.back().get());
}

Page* PageList::insert_after_current() { return adopt_after_current(std::make_unique<Page>()); }

Page* PageList::adopt_after_current(std::unique_ptr<Page> page) {
    if (full() || page == nullptr) return nullptr;
    auto added = pages_.insert(pages_.begin() + static_cast<std::ptrdiff_t>(current_) + 1, std::move(page));
    note_places();
    return started(added->get());
}

size_t PageList::index_of(const Page* page) const {
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].get() == page) return i;
    return pages_.size();
}

size_t PageList::index_after(int step) const {
    const long count = static_cast<long>(pages_.size());
    const long index = (static_cast<long>(current_) + step % count + count) % count;
    return static_cast<size_t>(index);
}

void PageList::select(size_t index) {
    if (index >= pages_.size()) return;
    current_ = index;
    note_places();
    machine_set_document_name(current().file().shown.c_str());
    title_refresh(current());
}

void PageList::show(size_t index) {
    if (index >= pages_.size()) return;
    select(index);
    show_document(current());
}

void PageList::close(size_t index) {
    if (index >= pages_.size()) return;
    keeper_end(*pages_[index], false);  // the user let its changes go, or it had none
    keeper_forget(*pages_[index]);
    pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(index));
    if (current_ > index || current_ >= pages_.size()) current_ = current_ > 0 ? current_ - 1 : 0;
    if (pages_.empty()) {
        pages_.push_back(std::make_unique<Page>());
        note_places();
        started(&current());
    }
    select(current_);
}

void PageList::note_places() {
    for (size_t i = 0; i < pages_.size(); ++i) {
        PageTitle& title = pages_[i]->title();
        title.shown = i == current_;
        title.number = static_cast<int>(i) + 1;
        title.count = static_cast<int>(pages_.size());
    }
}
