/*
 * Pins the numeric values of the result codes and Failed's answer for Error.
 */
#include "Core/Base/Result.h"

#include <gtest/gtest.h>

TEST(Result, OkIsZeroAndErrorIsOne)
{
    EXPECT_EQ(static_cast<int>(LWResultEnum::Ok), 0);
    EXPECT_EQ(static_cast<int>(LWResultEnum::Error), 1);
    EXPECT_TRUE(Failed(LWResultEnum::Error));
}
