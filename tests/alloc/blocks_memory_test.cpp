// The block commands give back every buffer they take. This file replaces the global array
// operator new and delete to count blocks, so it is a test program of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "canvas/canvas.h"
#include "tests/test_support.h"
#include "tools/blocks.h"

// Counts the array blocks taken and not given back (the editor's buffers are arrays).
static long live_nothrow_blocks = 0;
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p != nullptr) ++live_nothrow_blocks;
    return p;
}
void* operator new[](std::size_t size) {
    void* p = operator new[](size, std::nothrow);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void operator delete[](void* p) noexcept {
    if (p != nullptr) {
        --live_nothrow_blocks;
        std::free(p);
    }
}
void operator delete[](void* p, std::size_t) noexcept { operator delete[](p); }

TEST(Blocks, AThousandCopiesTakeNoMoreMemoryThanOne) {
    fresh_canvas();
    paint_picture(0, 0, {"#"});
    long before = live_nothrow_blocks;
    for (int i = 0; i < 1000; ++i) {
        script_start(Script{drag(0, 0, 4, 4) + click(10, 10)});
        i % 2 ? copy_block(current_page()) : move_block(current_page());
    }
    EXPECT_EQ(live_nothrow_blocks, before);
}
