// The window's title as a page keeps it: the image's size and the zoom, the size of a
// region while one is dragged out, the page's place among several, and a mark while the
// image has unsaved changes. Only the page shown has its title in the window.
#pragma once
#include <string>

class Page;

// Notes whether the page's image has unsaved changes and shows the title afresh.
void title_note_changed(Page& page, bool changed);

// Notes the size of the region being dragged out (a negative width: none) and shows the
// title afresh.
void title_note_region(Page& page, int width, int height);

// Shows the title afresh for the page's image size and zoom as they are now.
void title_refresh(const Page& page);

// Notes what the title says of how drawing lays ink ("filled - pattern 5 of 16 - mirror |",
// "" for nothing) and shows the page's title afresh.
void title_note_drawing(const Page& page, const std::string& text);
// Notes what the title says of a floating block ("opaque", "XOR"; "" for nothing) and shows
// the page's title afresh.
void title_note_block(const Page& page, const std::string& text);

// Notes whether the live view on the calculator is on ("live") and shows the title afresh.
void title_note_live(const Page& page, bool on);

// Forgets the drawing's and the block's notes, as at start-up.
void title_reset();
