// The window's title as the editor keeps it: the image's size and the zoom, the size of a
// region while one is dragged out, and a mark while the image has unsaved changes.
#pragma once

// Notes whether the image has unsaved changes and shows the title afresh.
void title_note_changed(bool changed);

// Notes the size of the region being dragged out (a negative width: none) and shows the
// title afresh.
void title_note_region(int width, int height);

// Shows the title afresh for the image's size and the zoom as they are now.
void title_refresh();

// Forgets what was noted, as at start-up.
void title_reset();
