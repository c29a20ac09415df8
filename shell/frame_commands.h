// The frames of a page: stepping through them, a new clear one, a copy, taking one away.
// Each change is an undo step of its own (the caller's).
#pragma once

class Page;

// The next frame (Ctrl+Right) or the one before (Ctrl+Left); nothing past the last or first.
void next_frame(Page& page);
void previous_frame(Page& page);

// A new clear frame after the shown one (Insert), or a copy of it (Ctrl+D), shown.
void insert_clear_frame(Page& page);
void duplicate_frame(Page& page);

// The shown frame goes (Ctrl+Delete), not the only one; the one before it shows, the next
// when it was the first.
void delete_frame(Page& page);
