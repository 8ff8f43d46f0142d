/*
 * Creates a world by itself and checks that it holds no objects.
 */
#include <gtest/gtest.h>
#include "engine/runtime/runtime.h"
TEST(Smoke, Builds) { gloam::World w; EXPECT_EQ(w.ObjectCount(), 0u); }
