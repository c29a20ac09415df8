// The import preview's redraw for a 4,000 x 3,000 photo into 131 x 64: a key that changes
// the target (the grey reduced again from the whole picture) and one that changes only the
// method (the reduced grey dithered again). Target: at most 16 ms each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "formats/picture_import.h"

namespace {

// A photo-like picture: smooth shading with fine detail on top, so no part is flat.
PictureImport& photo() {
    static PictureImport import;
    static bool made = false;
    if (!made) {
        constexpr long width = 4000, height = 3000;
        std::vector<uint16_t> grey(static_cast<size_t>(width) * height);
        for (long y = 0; y < height; ++y)
            for (long x = 0; x < width; ++x)
                grey[static_cast<size_t>(y) * width + x] = static_cast<uint16_t>((x * 13 + y * 7) % 40000 + (x ^ y) % 20000);
        import.take(grey.data(), width, height);
        made = true;
    }
    return import;
}

void BM_ImportRedrawAfterTheTargetChanged(benchmark::State& state) {
    PictureImport& import = photo();
    ImportChoices choices;
    Image result;
    bool hp49 = false;
    for (auto _ : state) {
        choices.target = hp49 ? ImportTarget::Hp49Screen : ImportTarget::Hp48Screen;
        hp49 = !hp49;
        benchmark::DoNotOptimize(import.render(choices, 159, 93, result));
    }
}
BENCHMARK(BM_ImportRedrawAfterTheTargetChanged)->Unit(benchmark::kMillisecond);

void BM_ImportRedrawAfterTheMethodChanged(benchmark::State& state) {
    PictureImport& import = photo();
    ImportChoices choices;
    Image result;
    import.render(choices, 159, 93, result);
    int method = 0;
    for (auto _ : state) {
        choices.tone.method = static_cast<DitherMethod>(method++ % 5);
        benchmark::DoNotOptimize(import.render(choices, 159, 93, result));
    }
}
BENCHMARK(BM_ImportRedrawAfterTheMethodChanged)->Unit(benchmark::kMillisecond);

}  // namespace
