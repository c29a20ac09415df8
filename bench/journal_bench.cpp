// The journal's write of a document: the GROB text made from the image, then written to a
// temporary file, synced and renamed into place (the image file and its side file).
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "formats/grob_format.h"
#include "image/image.h"
#include "services/journal.h"

namespace {

// A private state folder for the run, in the system's temporary folder.
void use_scratch_state_folder() {
    static std::string folder;
    if (folder.empty()) {
        char pattern[] = "/tmp/veldor-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        ::setenv("XDG_STATE_HOME", folder.c_str(), 1);
    }
}

// A width x height document with a diagonal pattern (a quarter of it set).
Image pattern_image(int width, int height) {
    Image image;
    if (!image.create(width, height)) return image;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x + y) % 4 == 0) image.set(x, y, true);
    return image;
}

JournalInfo info_of(int width, int height) {
    JournalInfo info;
    info.file_name = "FROG.GRO";
    info.folder = "/home/someone";
    info.width = width;
    info.height = height;
    info.changed_at = 1798200000;
    return info;
}

// The whole write as the editor's worker makes it: the GROB text of the document, then the files.
void BM_JournalWrite(benchmark::State& state) {
    use_scratch_state_folder();
    int width = static_cast<int>(state.range(0));
    int height = static_cast<int>(state.range(1));
    Image document = pattern_image(width, height);
    JournalInfo info = info_of(width, height);
    size_t bytes = 0;
    JournalFile journal;
    for (auto _ : state) {
        std::string text = grob_bytes(document);
        bytes = text.size();
        if (!journal.write(text, info)) state.SkipWithError("the journal could not be written");
    }
    state.counters["text_bytes"] = static_cast<double>(bytes);
    journal.remove();
}
BENCHMARK(BM_JournalWrite)->Args({159, 93})->Args({2048, 2048})->Unit(benchmark::kMillisecond)->UseRealTime();

// The files alone: the text made once, written each time.
void BM_JournalFilesOnly(benchmark::State& state) {
    use_scratch_state_folder();
    int width = static_cast<int>(state.range(0));
    int height = static_cast<int>(state.range(1));
    std::string text = grob_bytes(pattern_image(width, height));
    JournalInfo info = info_of(width, height);
    JournalFile journal;
    for (auto _ : state) {
        if (!journal.write(text, info)) state.SkipWithError("the journal could not be written");
    }
    journal.remove();
}
BENCHMARK(BM_JournalFilesOnly)->Args({159, 93})->Args({2048, 2048})->Unit(benchmark::kMillisecond)->UseRealTime();

// What the editor's own thread spends on a journal write: the copy of the document that it
// hands to the worker (the text and the files are the worker's).
void BM_JournalHandOverCopy(benchmark::State& state) {
    Image document;
    if (!document.create(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))) {
        state.SkipWithError("no memory for the document");
        return;
    }
    for (int y = 0; y < document.height(); y += 3) document.set(y % document.width(), y, true);
    for (auto _ : state) {
        Image copy;
        benchmark::DoNotOptimize(copy.assign(document));
    }
}
BENCHMARK(BM_JournalHandOverCopy)->Args({159, 93})->Args({2048, 2048})->Unit(benchmark::kMicrosecond);

}  // namespace
