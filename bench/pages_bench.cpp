// Pages: the turn from one 2,048 x 2,048 page to the other with its repaint, and what a
// page costs in memory beside the copies of its image that it and its undo keep.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>

#include "canvas/canvas.h"
#include "canvas/page.h"
#include "device/screen.h"
#include "host/script_host.h"
#include "pc/machine.h"
#include "shell/page_list.h"
#include "shell/undo.h"

namespace {
constexpr int SIDE = 2048;

void fresh_machine_for_pages() {
    machine_reset();
    script_start(Script{});
    screen_open();
    draw_status_bar();
}

// Makes the page's image a width x height one of a pattern (so that the repaint has ink to
// draw), its history started from it.
void fill_page(Page& page, int width, int height) {
    Image image;
    image.create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.set(x, y, (x * 7 + y * 13) % 5 == 0);
    page.document().replace(std::move(image));
    undo_start(page);
}

// Ctrl+Page Down between two 2,048 x 2,048 pages, at the zoom given: the page shown anew,
// canvas, status bar and title, as the key does.
void BM_TurnBetweenTwo2048By2048Pages(benchmark::State& state) {
    fresh_machine_for_pages();
    auto pages = std::make_unique<PageList>();
    fill_page(pages->at(0), SIDE, SIDE);
    fill_page(*pages->append(), SIDE, SIDE);
    for (size_t i = 0; i < 2; ++i) {
        pages->at(i).view().set_zoom(static_cast<int>(state.range(0)));
        pages->at(i).view().move_to(static_cast<int>(i) * 700, static_cast<int>(i) * 500);
    }
    pages->show(0);
    for (auto _ : state) {
        pages->show(pages->index_after(1));
        benchmark::ClobberMemory();
    }
    if (pages->size() != 2) state.SkipWithError("a page went");
    pages.reset();
}
BENCHMARK(BM_TurnBetweenTwo2048By2048Pages)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond);

// 63 pages added to the first, each of a width x height image: the heap each takes, and
// what of it is not one of the three copies of its image (the document's, the one its
// history keeps of the last step's state and the one last kept in its file).
void BM_MemoryOfAPage(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    for (auto _ : state) {
        fresh_machine_for_pages();
        auto pages = std::make_unique<PageList>();
        const size_t heap_before = mallinfo2().uordblks;
        for (int i = 0; i < 63; ++i) fill_page(*pages->append(), width, height);
        const double per_page = static_cast<double>(mallinfo2().uordblks - heap_before) / 63;
        const double image_bytes = static_cast<double>(pages->at(1).document().image().memory_bytes());
        state.counters["bytes_per_page"] = per_page;
        state.counters["image_bytes"] = image_bytes;
        state.counters["beyond_its_images"] = per_page - 3 * image_bytes;
        if (pages->size() != 64) state.SkipWithError("pages were not added");
    }
}
BENCHMARK(BM_MemoryOfAPage)->Args({159, 93})->Args({2048, 2048})->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace
