// Area averaging, two output rows at a time.
#include "formats/area_average.h"

#include <algorithm>

// Shrinks a picture to out_width by out_height while holding the sums of just two output rows.
// start sorts the source columns into those inside one output column and those across two; add_row
// weighs a row by them and adds it to the current output row and the next, and emit_current hands
// a finished row on and moves the sums up. start comes first, then add_row with y rising from 0,
// then finish.
void AreaAverage::start(long source_width, long source_height, int out_width, int out_height, Emit emit,
                        void* context) {
    source_width_ = source_width;
    source_height_ = source_height;
    out_width_ = out_width;
    out_height_ = out_height;
    emit_ = emit;
    context_ = context;
    whole_begin_.assign(out_width, 0);
    whole_end_.assign(out_width, 0);
    straddles_.clear();
    std::vector<bool> begun(out_width, false);
    for (long x = 0; x < source_width; ++x) {
        // With 5 columns going to 3, x = 1 covers units 3 to 6 and output column 0 ends at 5, so
        // first is 2 and 1 is left for column 1.
        long begin = x * out_width;
        long column = begin / source_width;
        long first = std::min((column + 1) * source_width, begin + out_width) - begin;
        if (first == out_width) {
            if (!begun[column]) whole_begin_[column] = x, begun[column] = true;
            whole_end_[column] = x + 1;
        } else {
            straddles_.push_back(
                {x, static_cast<int>(column), static_cast<uint32_t>(first), static_cast<uint32_t>(out_width - first)});
        }
    }
    row_sums_.assign(out_width + 1, 0);
    sums_.assign(2 * static_cast<size_t>(out_width), 0);
    averages_.resize(out_width);
    current_ = 0;
}

void AreaAverage::add_row(long y, const uint16_t* grey) {
    std::fill(row_sums_.begin(), row_sums_.end(), 0);
    uint64_t* row = row_sums_.data();
    for (int column = 0; column < out_width_; ++column) {
        uint64_t run = 0;
        // A column with no whole source pixel keeps begin and end at 0, so its run is empty; going
        // from 4 columns to 3, the middle one has none.
        for (long x = whole_begin_[column]; x < whole_end_[column]; ++x) run += grey[x];
        row[column] = run * static_cast<uint64_t>(out_width_);
    }
    for (const Straddle& s : straddles_) {
        uint64_t v = grey[s.x];
        row[s.column] += v * s.first;
        row[s.column + 1] += v * s.second;
    }
    long begin = y * out_height_;
    long out_row = begin / source_height_;
    while (current_ < out_row) emit_current();
    uint64_t first = std::min((out_row + 1) * source_height_, begin + out_height_) - begin;
    uint64_t second = out_height_ - first;
    uint64_t* target = sums_.data();
    for (int x = 0; x < out_width_; ++x) target[x] += row[x] * first;
    if (second != 0) {
        for (int x = 0; x < out_width_; ++x) target[out_width_ + x] += row[x] * second;
    }
}

// The last output row is still held here, since add_row hands a row on only when a later one
// begins.
void AreaAverage::finish() {
    while (current_ < out_height_) emit_current();
}

void AreaAverage::emit_current() {
    // The weights in one output pixel add up to source_width across times source_height down, so
    // this divisor gives the mean.
    double area = static_cast<double>(source_width_) * source_height_;
    for (int x = 0; x < out_width_; ++x) averages_[x] = static_cast<double>(sums_[x]) / area;
    emit_(context_, current_, averages_.data());
    std::copy(sums_.begin() + out_width_, sums_.end(), sums_.begin());
    std::fill(sums_.begin() + out_width_, sums_.end(), 0);
    ++current_;
}
