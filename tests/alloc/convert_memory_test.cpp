// The converter without the memory it asks for: one line and exit status 1, never an abort,
// and no file left behind. This file replaces the global operator new so that it can refuse
// memory, so it is a test program of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "cli/convert_command.h"
#include "tests/test_support.h"

// While refusing, every allocation through operator new fails as it does when memory has run out.
static bool refusing = false;

void* operator new(std::size_t size) {
    void* p = refusing ? nullptr : std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return refusing ? nullptr : std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

struct Outcome {
    int code;
    std::string err;
};

// Runs the converter, its memory refused from the start when asked.
Outcome convert(const char* in, const char* out, bool refuse) {
    std::vector<std::string> args = {"veldor", "--convert", in, out};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    testing::internal::CaptureStderr();
    refusing = refuse;
    int code = convert_main(static_cast<int>(argv.size()), argv.data());
    refusing = false;
    return {code, testing::internal::GetCapturedStderr()};
}

}  // namespace

TEST(ConvertMemory, NoMemoryEndsTheConversionWithOneLineAndNoFile) {
    ScratchDir dir;
    const int side = 2048;
    std::string grob = "%%HP: T(1)A(R)F(.);\r\nGROB 2048 2048 ";
    for (int y = 0; y < side; ++y) grob += std::string(side / 4, y % 3 == 0 ? 'F' : '0');
    write_file_bytes("T2048.GRO", grob);
    for (const char* out : {"O.GRO", "O.PNG"}) {
        Outcome refused = convert("T2048.GRO", out, true);
        EXPECT_EQ(refused.code, 1) << out;
        EXPECT_EQ(refused.err, "veldor: not enough memory for the conversion\n") << out;
        EXPECT_FALSE(std::filesystem::exists(out)) << out;
        for (const auto& entry : std::filesystem::directory_iterator(".")) {
            EXPECT_FALSE(entry.path().filename().string().starts_with(".veldor-save-")) << out;
        }
        Outcome given = convert("T2048.GRO", out, false);
        EXPECT_EQ(given.code, 0) << out << ": " << given.err;
        EXPECT_TRUE(std::filesystem::exists(out)) << out;
    }
}
