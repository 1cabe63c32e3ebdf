#pragma once

// A test that loads sprite sets: a fresh working folder as the data root
// (write layouts into it with WriteLayout), an application that loads
// images, and an empty sprite-set registry before and after.

#include "Game/Content/PZResources.h"
#include "Tests/Support/ImageApplication.h"
#include "Tests/Support/LayoutFiles.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

namespace test
{
class SpriteFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder.WorkIn();
        ASSERT_EQ(mApplication.mStarted, LWResultEnum::Ok);
        zv::PZResources::Instance()->clear();
    }
    void TearDown() override { zv::PZResources::Instance()->clear(); }

    TempFolder mFolder;
    ImageApplication mApplication;
};
}
