// Alt+R: objects received from the calculator, kept in the current folder, a GROB opened.
#pragma once
#include <cstdint>

#include "formats/calculator_object.h"
#include "platform/kermit_receive.h"

// One object that arrived and is kept.
struct KeptObject {
    char sent_name[KERMIT_FILE_NAME_SIZE];  // as the calculator named it, control characters as "?"
    char kept_name[RECEIVED_NAME_SIZE];     // the file in the current folder
    CalculatorObject kind;
    long bytes;
};

// Keeps every file of a finished transfer (".GRO" added to a GROB's name without a dot)
// and says what each is; the private folder goes. The count kept, at most max; a file
// that cannot be kept leaves job.reason.
int keep_received_objects(ReceiveJob& job, KeptObject* kept, int max);

// Asks for a name on the calculator (Enter alone: wait for it to send), receives, keeps
// what came and opens the first GROB among it as a load does. 0 when a GROB was opened,
// else -1 (the canvas as it was).
int16_t receive_objects();
