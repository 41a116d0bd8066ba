#include <gtest/gtest.h>
#include "platform/events.h"
TEST(Events, Placeholder) { EXPECT_EQ(plat::FourCC("MZLT"), 0x4D5A4C54u); }
