// Keeping what a receive brought: each file's kind from its first bytes, then its place
// in the current folder under a safe name.
#include "grobfile/received_objects.h"

#include <cstdio>

#include "pc/dos_files.h"

namespace {

constexpr size_t KIND_BYTES = 512;  // enough of a file to tell its kind

CalculatorObject kind_of(const char* path) {
    unsigned char bytes[KIND_BYTES];
    size_t got = 0;
    if (FILE* file = std::fopen(path, "rb")) {
        got = std::fread(bytes, 1, sizeof bytes, file);
        std::fclose(file);
    }
    return calculator_object_kind(bytes, got);
}

}  // namespace

std::vector<KeptObject> keep_received_objects(ReceiveJob& job) {
    std::vector<KeptObject> kept;
    ReceivedFile file;
    for (int i = 0; received_file(job, i, file); ++i) {
        KeptObject object = {};
        object.sent_name = file.sent_name;
        make_showable(object.sent_name.data());  // a name from the far end may hold control characters
        object.kind = kind_of(file.path.c_str());
        object.bytes = file.bytes;
        if (receive_keep(job, i, object.kind.grob ? ".GRO" : "", object.kept_name)) kept.push_back(std::move(object));
    }
    receive_job_discard(job);
    return kept;
}

