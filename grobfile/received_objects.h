// The objects of a finished receive, kept in the current folder and told apart by kind.
#pragma once
#include <string>
#include <vector>

#include "formats/calculator_object.h"
#include "services/kermit_receive.h"

// One object that arrived and is kept.
struct KeptObject {
    std::string sent_name;               // as the calculator named it, control characters as "?"
    char kept_name[RECEIVED_NAME_SIZE];  // the file in the current folder
    CalculatorObject kind;
    long bytes;
};

// Keeps every file of a finished transfer (".GRO" added to a GROB's name without a dot)
// and says what each is; the private folder goes. The objects kept, in the order they
// came; a file that cannot be kept leaves job.reason, and the ones after it are kept all
// the same.
std::vector<KeptObject> keep_received_objects(ReceiveJob& job);

