// The recovery file: a changed image written out when the program ends without the user's word.
#pragma once

class Page;

// Writes the image, when it has changed since it was kept, as a GROB of the whole document to
// VELDOR-RECOVERED.GRO, or the first of VELDOR-RECOVERED-1.GRO, -2, ... that does not
// exist (taken without ever replacing a file made meanwhile), and says on standard error
// where it went (or that it could not be written). When the current folder cannot take
// it, it goes to the state folder (see services/journal.h) under the same names.
// The image is the page's as its last step left it: the one a tool or dialog under way
// started from (the caller commits a pen stroke under way first, which belongs to it).
void write_recovery_file(Page& page);
