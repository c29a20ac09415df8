// The document at 2,048 x 2,048: opening and showing a GROB, repainting after a scroll of one
// cell, a whole-image fill, undo of a step, and the memory that 1,000 pen strokes keep.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/page.h"
#include "device/screen.h"
#include "formats/grob_format.h"
#include "grobfile/image_files.h"
#include "pc/machine.h"
#include "host/script_host.h"
#include "shell/grob_dialogs.h"
#include "shell/undo.h"
#include "tools/fill.h"

namespace {
constexpr int SIDE = 2048;

// The page the benchmarks draw on, made afresh for each.
std::unique_ptr<Page> page;
Page& current_page() { return *page; }

void fresh_editor() {
    machine_reset();
    script_start(Script{});
    page = std::make_unique<Page>();
    screen_open();
    draw_status_bar();
}

// A clear 2,048 x 2,048 document shown at zoom 2, its history started.
void large_document() {
    fresh_editor();
    Image clear;
    clear.create(SIDE, SIDE);
    current_page().document().replace(std::move(clear));
    current_page().view().paint_all();
    undo_start(current_page());
}

std::string scratch_file(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr ? tmp : "/tmp") + "/" + name;
}

// Reads a 2,048 x 2,048 text GROB of a pattern whole, makes it the document and shows it.
void BM_Open2048By2048Grob(benchmark::State& state) {
    const std::string name = scratch_file("veldor-bench-2048.gro");
    Image pattern;
    pattern.create(SIDE, SIDE);
    for (long i = 0; i < long{SIDE} * SIDE; ++i) pattern.set(i % SIDE, i / SIDE, (i * 7919) % 5 == 0);
    const std::string bytes = grob_bytes(pattern);
    FILE* file = std::fopen(name.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    fresh_editor();
    for (auto _ : state) {
        Image loaded;
        ImageFacts facts;
        if (read_image_file(name.c_str(), loaded, facts) != 0 || !place_in_document(current_page(), loaded)) {
            state.SkipWithError("the file did not open");
            break;
        }
        current_page().view().paint_all();
        benchmark::ClobberMemory();
    }
    const Document& document = current_page().document();
    if (document.width() != SIDE || document.get(0, 0) != true) state.SkipWithError("wrong image");
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    std::remove(name.c_str());
}
BENCHMARK(BM_Open2048By2048Grob)->Unit(benchmark::kMillisecond);

// One cell of scroll and the repaint of the whole canvas, at the zoom given.
void BM_ScrollOneCellAndRepaint(benchmark::State& state) {
    large_document();
    View& view = current_page().view();
    view.set_zoom(static_cast<int>(state.range(0)));
    int step = 1;
    for (auto _ : state) {
        if (!view.move_to(view.origin_x() + step, view.origin_y() + step)) {
            step = -step;
            view.move_to(view.origin_x() + step, view.origin_y() + step);
        }
        view.paint_all();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScrollOneCellAndRepaint)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond);

// The fill of the whole clear image (every second run clears it again, the same work).
void BM_FillWhole2048By2048Image(benchmark::State& state) {
    large_document();
    PointStack stack;
    for (auto _ : state) {
        if (!flood_fill(current_page().document(), stack, SIDE / 2, SIDE / 2)) state.SkipWithError("the fill stopped");
        benchmark::ClobberMemory();
    }
    current_page().document().take_changed();
}
BENCHMARK(BM_FillWhole2048By2048Image)->Unit(benchmark::kMillisecond);

// Undo and redo, each with its repaint, of one step on the image: a pen stroke (range 0) or
// the fill of the whole image (range 1). The counter is the time of one undo or redo.
void BM_UndoAStepOnA2048By2048Image(benchmark::State& state) {
    large_document();
    UndoStep step(current_page());
    if (state.range(0) == 0) {
        walk_line(100, 100, 1900, 1300, 1, [](int x, int y) { current_page().document().set(x, y, true); });
    } else {
        PointStack stack;
        flood_fill(current_page().document(), stack, 0, 0);
    }
    step.commit();
    for (auto _ : state) {
        undo(current_page());
        redo(current_page());
        benchmark::ClobberMemory();
    }
    if (undo_steps(current_page()) != 1) state.SkipWithError("the step is not back");
    state.counters["seconds_per_undo_or_redo"] =
        benchmark::Counter(2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["step_bytes"] = static_cast<double>(undo_memory_bytes(current_page()));
}
BENCHMARK(BM_UndoAStepOnA2048By2048Image)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The memory the history keeps for 1,000 pen strokes across the image, each a few lines
// between random points (long strokes: up to the whole image's width).
void BM_MemoryOf1000PenStrokesOnA2048By2048Image(benchmark::State& state) {
    for (auto _ : state) {
        large_document();
        const size_t heap_before = mallinfo2().uordblks;
        std::mt19937 random(2026);
        auto point = [&] { return static_cast<int>(random() % SIDE); };
        for (int i = 0; i < 1000; ++i) {
            UndoStep step(current_page());
            int x = point(), y = point();
            for (int segment = 0; segment < 4; ++segment) {
                int to_x = point(), to_y = point();
                walk_line(x, y, to_x, to_y, 1, [](int px, int py) { current_page().document().set(px, py, true); });
                x = to_x;
                y = to_y;
            }
        }
        if (undo_steps(current_page()) != 1000) state.SkipWithError("steps were not kept");
        state.counters["heap_bytes"] = static_cast<double>(mallinfo2().uordblks - heap_before);
        state.counters["history_bytes"] = static_cast<double>(undo_memory_bytes(current_page()));
        state.counters["bytes_per_stroke"] = static_cast<double>(undo_memory_bytes(current_page())) / 1000;
    }
}
BENCHMARK(BM_MemoryOf1000PenStrokesOnA2048By2048Image)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace
