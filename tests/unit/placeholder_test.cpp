/*
 * Passes whenever the test program compiles, links with GoogleTest and starts.
 */
#include <gtest/gtest.h>
TEST(placeholder, builds) { SUCCEED(); }
