// Placeholder until the core suites land; removed by the first real test file.
#include <gtest/gtest.h>
TEST(Build, Links) { SUCCEED(); }
