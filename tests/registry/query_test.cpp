#include <gtest/gtest.h>

#include "devodi2/devodi2.h"
#include "registry/taglistinfotable.h"

TEST(Placeholder, Builds) { EXPECT_EQ(devodi2::GetTagListCount(), 0u); }
