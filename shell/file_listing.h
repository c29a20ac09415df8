// The directory listing that the save and load dialogs show.
#pragma once

// Lists the GROB and PNG files of the current directory with their sizes, a screen at a
// time when they do not fit.
void list_grob_files();
