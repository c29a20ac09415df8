// The program's name and version as the banner shows them.
#include "shell/banner.h"

#include "device/console.h"

namespace {
constexpr const char* PROGRAM_NAME = "VELDOR";
constexpr const char* VERSION = "v" VELDOR_VERSION;
constexpr const char* BANNER_NOTICE = "HP 48 GROB image editor ";
}  // namespace

void print_banner() { std_print("\n %s %s - %s", PROGRAM_NAME, VERSION, BANNER_NOTICE); }
