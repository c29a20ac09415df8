/*
 * Checks that the test support links and a canvas starts.
 */
#include <gtest/gtest.h>
#include "tests/test_support.h"
TEST(Smoke, Builds) { fresh_canvas(); }
