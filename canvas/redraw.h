// The canvas drawn afresh from the document, after anything that moved or resized the view.
#pragma once

// Shows the document afresh at the view: the canvas, the status bar, the limits, the arrow
// pointer and the readout.
void show_document();
