// Benchmarks of the hot paths: fill, painting the canvas, GROB write and read, the PCL job.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/page.h"
#include "device/screen.h"
#include "formats/grob_format.h"
#include "grobfile/image_files.h"
#include "pc/dos_files.h"
#include "pc/machine.h"
#include "host/script_host.h"
#include "print/print.h"
#include "tools/fill.h"

namespace {
// The page the benchmarks draw on, made afresh for each.
std::unique_ptr<Page> page;
Page& current_page() { return *page; }

void empty_canvas(int16_t at_zoom) {
    machine_reset();
    page = std::make_unique<Page>();
    current_page().view().set_zoom(at_zoom);
    screen_open();
    current_page().view().paint_all();
    draw_status_bar();
}

std::string scratch_file(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr ? tmp : "/tmp") + "/" + name;
}

// Fills the whole clear canvas; every second run clears it again, the same amount of work.
void BM_FillWholeCanvas(benchmark::State& state) {
    empty_canvas(static_cast<int16_t>(state.range(0)));
    static PointStack stack;
    for (auto _ : state) {
        flood_fill(current_page().document(), stack, 0, 0);
        current_page().view().paint_all();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillWholeCanvas)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_PaintWholeCanvas(benchmark::State& state) {
    empty_canvas(static_cast<int16_t>(state.range(0)));
    for (auto _ : state) {
        current_page().view().paint_all();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintWholeCanvas)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// An image of the pattern at the size, a third of its pixels set.
Image pattern_image(int width, int height) {
    Image image;
    image.create(width, height);
    for (long i = 0; i < long{width} * height; ++i) image.set(i % width, i / width, (i * 7919) % 3 == 0);
    return image;
}

// A text GROB of 65,535 pixels, and one of an Image's largest, 2,048 x 2,048.
void BM_WriteGrob(benchmark::State& state) {
    Image image = pattern_image(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::string name = scratch_file("veldor-bench-write.gro");
    for (auto _ : state) {
        FILE* file = dos_open(name.c_str(), "wb");
        write_grob(file, image);
        if (dos_close(file) != 0) state.SkipWithError("write failed");
    }
    std::remove(name.c_str());
}
BENCHMARK(BM_WriteGrob)->Args({255, 257})->Args({2048, 2048})->Unit(benchmark::kMicrosecond);

void BM_ReadGrob(benchmark::State& state) {
    Image image = pattern_image(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::string name = scratch_file("veldor-bench-read.gro");
    FILE* file = dos_open(name.c_str(), "wb");
    write_grob(file, image);
    dos_close(file);
    Image read;
    for (auto _ : state) {
        ImageFacts facts;
        if (read_image_file(name.c_str(), read, facts) != 0) state.SkipWithError("read failed");
    }
    if (!(read == image)) state.SkipWithError("read back differs");
    std::remove(name.c_str());
}
BENCHMARK(BM_ReadGrob)->Args({255, 257})->Args({2048, 2048})->Unit(benchmark::kMicrosecond);

// The job of a whole 159 x 93 region into a file sink, at the factor given.
void BM_PrintJobWholeRegion(benchmark::State& state) {
    Image region = pattern_image(159, 93);
    std::string name = scratch_file("veldor-bench-job.pcl");
    setenv("VELDOR_LPT1", name.c_str(), 1);
    int16_t factor = static_cast<int16_t>(state.range(0));
    Script unbounded;
    unbounded.budget = 1L << 40;  // the job's key tests between its bytes
    for (auto _ : state) {
        script_start(unbounded);
        send_pcl_raster(region, region.bounds(), 300, factor, 0);
        if (!end_printer_job(0)) state.SkipWithError("job failed");
    }
    FILE* job = std::fopen(name.c_str(), "rb");
    std::fseek(job, 0, SEEK_END);
    state.counters["job_bytes"] = static_cast<double>(std::ftell(job));
    std::fclose(job);
    std::remove(name.c_str());
    unsetenv("VELDOR_LPT1");
}
BENCHMARK(BM_PrintJobWholeRegion)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The factor-99 job of the whole region (about 1.1 GB) into a file, on the real clock: how
// often its progress line changes. Counters: the longest time between two changes of the
// text screen and the number of changes, over the whole job.
void BM_PrintJobFactor99Progress(benchmark::State& state) {
    Image region = pattern_image(159, 93);
    std::string name = scratch_file("veldor-bench-job99.pcl");
    setenv("VELDOR_LPT1", name.c_str(), 1);
    Script timed;
    timed.budget = 1L << 40;
    timed.real_clock = true;
    uint32_t longest_gap_ms = 0;
    size_t changes = 0;
    for (auto _ : state) {
        script_start(timed);
        send_pcl_raster(region, region.bounds(), 300, 99, 0);
        if (!end_printer_job(0)) state.SkipWithError("job failed");
        const std::vector<uint32_t>& times = script_text_change_times();
        for (size_t i = 1; i < times.size(); ++i) longest_gap_ms = std::max(longest_gap_ms, times[i] - times[i - 1]);
        changes = times.size();
    }
    state.counters["longest_gap_ms"] = longest_gap_ms;
    state.counters["progress_changes"] = static_cast<double>(changes);
    std::remove(name.c_str());
    unsetenv("VELDOR_LPT1");
}
BENCHMARK(BM_PrintJobFactor99Progress)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace
