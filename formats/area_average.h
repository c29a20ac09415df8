// The reduction of a picture by area averaging as its rows stream in, keeping two output
// rows of sums: each output row is handed on, as its averages, once the rows past it begin.
#pragma once
#include <cstdint>
#include <vector>

// Sums each source pixel into the output pixels it overlaps. In units where a source pixel
// is out_width wide and an output pixel source_width wide, every overlap is a whole number,
// so the sums are exact; a source pixel meets at most two output columns (and rows). The
// output is no larger than the source either way.
class AreaAverage {
public:
    // Where each output row's averages go (0 black to GREY_WHITE), top first.
    using Emit = void (*)(void* context, long y, const double* grey);

    void start(long source_width, long source_height, int out_width, int out_height, Emit emit, void* context);

    // Source row y, source_width grey values; rows come top first.
    void add_row(long y, const uint16_t* grey);

    // After the last source row: the output rows not yet handed on.
    void finish();

private:
    void emit_current();

    long source_width_ = 0, source_height_ = 0;
    int out_width_ = 0, out_height_ = 0;
    Emit emit_ = nullptr;
    void* context_ = nullptr;
    // The source columns wholly inside each output column (overlap out_width), and the few
    // that straddle two: a whole run is summed first and weighed once, which keeps a large
    // reduction quick.
    std::vector<long> whole_begin_, whole_end_;  // per output column
    struct Straddle {
        long x;
        int column;              // the left one of the two
        uint32_t first, second;  // the overlaps
    };
    std::vector<Straddle> straddles_;
    std::vector<uint64_t> row_sums_;                    // one source row, per output column (and one spare)
    std::vector<uint64_t> sums_;                        // the output row under way and the next
    std::vector<double> averages_;
    long current_ = 0;  // the output row the first of sums_ is
};
