// Undo and redo of a step that changed the whole canvas, and the memory 1,000 such steps keep.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>

#include "canvas/canvas.h"
#include "canvas/page.h"
#include "device/mouse.h"
#include "device/screen.h"
#include "pc/machine.h"
#include "shell/undo.h"
#include "tools/fill.h"

namespace {
// The page the benchmarks draw on, made afresh for each.
std::unique_ptr<Page> page;
Page& current_page() { return *page; }

void empty_canvas() {
    machine_reset();
    page = std::make_unique<Page>();
    screen_open();
    current_page().view().paint_all();
    draw_status_bar();
    the_mouse.show();
}

// One step: a fill of the whole canvas from its top-left cell (sets a clear canvas, clears a set one).
void fill_step() {
    static PointStack stack;
    UndoStep step(current_page());
    flood_fill(current_page().document(), stack, 0, 0);
    current_page().view().paint_all();
}

// Each iteration undoes the fill of the clear canvas and redoes it: two whole-canvas repaints.
void BM_UndoThenRedoAWholeCanvasFill(benchmark::State& state) {
    empty_canvas();
    undo_start(current_page());
    fill_step();
    for (auto _ : state) {
        undo(current_page());
        redo(current_page());
        benchmark::ClobberMemory();
    }
    if (undo_steps(current_page()) != 1 || get_pixel(158 * 2, 92 * 2) != INK_COLOUR) state.SkipWithError("the fill is not back");
    state.counters["seconds_per_undo_or_redo"] =
        benchmark::Counter(2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UndoThenRedoAWholeCanvasFill)->Unit(benchmark::kMicrosecond);

// The heap that 1,000 whole-canvas steps hold (alternately filling and clearing the canvas).
void BM_MemoryOf1000WholeCanvasSteps(benchmark::State& state) {
    for (auto _ : state) {
        empty_canvas();
        size_t before = mallinfo2().uordblks;
        undo_start(current_page());
        for (int i = 0; i < UNDO_STEPS_KEPT; ++i) fill_step();
        size_t after = mallinfo2().uordblks;
        if (undo_steps(current_page()) != UNDO_STEPS_KEPT) state.SkipWithError("steps were not kept");
        state.counters["heap_bytes"] = static_cast<double>(after - before);
        state.counters["bytes_per_step"] = static_cast<double>(after - before) / UNDO_STEPS_KEPT;
    }
}
BENCHMARK(BM_MemoryOf1000WholeCanvasSteps)->Iterations(3)->Unit(benchmark::kMillisecond);
}  // namespace
