// The recovery file: a changed image written out when the program ends without the user's word.
#pragma once

class Page;

// Writes the image, when it has changed since it was kept, as a GROB of the whole document to
// VELDOR-RECOVERED.GRO, or the first of VELDOR-RECOVERED-1.GRO, -2, ... that does not
// exist (taken without ever replacing a file made meanwhile), and says on standard error
// where it went (or that it could not be written). When the current folder cannot take
// it, it goes to the state folder (see services/journal.h) under the same names.
// With canvas_is_current the document as it stands is the image (the event loop between
// commands, where a pen stroke may be under way); otherwise a tool or dialog is under way
// and the image is the one the command found.
void write_recovery_file(Page& page, bool canvas_is_current);
