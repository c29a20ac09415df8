// A page: one image and everything that belongs to it, the document and the view of it.
// The editor holds its pages; the tools, dialogs and commands are handed the one they act on.
#pragma once
#include "canvas/view.h"
#include "image/document.h"

class Page {
public:
    // A clear image of the default size, seen from its top-left at the default zoom.
    Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    Document& document() { return document_; }
    const Document& document() const { return document_; }
    View& view() { return view_; }
    const View& view() const { return view_; }

private:
    Document document_;
    View view_{document_};
};
