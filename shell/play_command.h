// F5: the page's frames shown in turn, 8 a second, going round, until a key.
#pragma once

class Page;

// Plays the frames until a key (which is taken), sleeping between them; then the frame
// shown before comes back. Nothing for a page of one frame. No change, no undo step.
void play_frames(Page& page);
