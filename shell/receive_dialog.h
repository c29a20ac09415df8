// Alt+R: objects received from the calculator, kept in the current folder, a GROB opened.
#pragma once
#include <cstdint>

class Page;

// Asks for a name on the calculator (Enter alone: wait for it to send), receives, keeps
// what came and opens the first GROB among it as a load does. 0 when a GROB was opened,
// else -1 (the canvas as it was).
int16_t receive_objects(Page& page);
