// The objects of a finished receive, kept in the current folder and told apart by kind.
#pragma once

#include "formats/calculator_object.h"
#include "services/kermit_receive.h"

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

