// Ctrl+R: a picture to trace, shown faintly under the cells of the page.
#pragma once

class Page;

// With no picture traced: asks "Picture to trace: " on the text screen and lays that
// picture (any image file; scaled to the page, its aspect kept) under the cells; an empty
// answer or Esc lays none, and a file that cannot be read says why. With one traced: takes
// it away. The image itself never changes.
void trace_command(Page& page);
