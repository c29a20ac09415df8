// The directory listing that the save and load dialogs show.
#pragma once
#include <string>
#include <vector>

// Shows the lines (each ended with a line feed, but for the last) from the cursor down, a
// screen at a time when they do not fit: each full page ends in "-- more --"; a key shows
// the next one under the same dialog title and heading, and Esc ends the listing there.
// With to_standard_output the lines reach standard output too, as the directory listing's do.
void show_listing_pages(const std::vector<std::string>& lines, bool to_standard_output = true);

// Lists the GROB and PNG files of the current directory with their sizes, a screen at a
// time when they do not fit.
void list_grob_files();
