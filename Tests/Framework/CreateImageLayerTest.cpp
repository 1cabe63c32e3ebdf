/*
 * Creates image layers through the application, from an image container opened on a folder and
 * from a plain file. The fixture writes the files into a temporary folder, and the tests name them
 * without path or extension. One test checks size, position and description after a successful
 * load, the other that a failed load leaves the caller's pointer as it was.
 */
#include "Framework/GameApplication.h"

#include "Core/Base/ImageInfo.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/Image.h"
#include "Tests/Support/ImageApplication.h"
#include "Tests/Support/ImageFiles.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class CreateImageLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder.WorkIn();
        ASSERT_EQ(mApplication.mStarted, LWResultEnum::Ok);
        // Two wide and three high, so that a mix-up of width and height would show.
        const std::vector<uint32_t> pixels(2 * 3, 0xFF00FF00u);
        mFolder.Write("doc/btn.png", ::test::EncodePng(2, 3, pixels));
        mFolder.Write("doc/layers.xml",
                      "<Layers><Layer name=\"btn\" x=\"10\" y=\"20\" width=\"2\" height=\"3\" opacity=\"200\" ind=\"0\"/>"
                      "</Layers>");
        mFolder.Write("plain.png", ::test::EncodePng(2, 3, pixels));
        mDocument = file::FileManager::Instance()->OpenImageContainer(L"doc");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // document without checking it.
        ASSERT_TRUE(mDocument);
    }

    ::test::TempFolder mFolder;
    ::test::ImageApplication mApplication;
    // Declared last and so closed first, while the application and the folder still exist.
    std::unique_ptr<file::ImageContainer> mDocument;
};
}

TEST_F(CreateImageLayerTest, TheLayerOwnsItsImageAndSitsWhereTheDocumentPutsIt)
{
    std::unique_ptr<layer::ImageLayer> imageLayer;
    base::ImageInfo info;
    ASSERT_EQ(mApplication.CreateImageLayer(L"btn", mDocument.get(), imageLayer, &info), LWResultEnum::Ok);
    ASSERT_TRUE(imageLayer->GetImage());
    EXPECT_EQ(imageLayer->GetImage()->GetWidth(), 2);
    EXPECT_EQ(imageLayer->GetImage()->GetHeight(), 3);
    EXPECT_EQ(imageLayer->GetPosition(), (math::Point3{10, 20, 0}));
    EXPECT_EQ(info.mName, L"btn");
    EXPECT_EQ(info.mOpacity, 200);
    EXPECT_EQ(info.mRect.x, 10.0f);

    // A plain file has no offset; the description is optional.
    std::unique_ptr<layer::ImageLayer> plain;
    // Without a container the name leads to plain.png in the folder.
    ASSERT_EQ(mApplication.CreateImageLayer(L"plain", nullptr, plain), LWResultEnum::Ok);
    EXPECT_EQ(plain->GetPosition(), (math::Point3{0, 0, 0}));
    EXPECT_EQ(plain->GetImage()->GetHeight(), 3);
}

TEST_F(CreateImageLayerTest, AFailedLoadCreatesNothing)
{
    // The pointer is filled beforehand, so the test would notice if a failure cleared or replaced
    // it.
    auto untouched = std::make_unique<layer::ImageLayer>();
    layer::ImageLayer* sentinel = untouched.get();
    EXPECT_EQ(mApplication.CreateImageLayer(L"missing", mDocument.get(), untouched), LWResultEnum::Error);
    EXPECT_EQ(mApplication.CreateImageLayer(L"missing", nullptr, untouched), LWResultEnum::Error);
    EXPECT_EQ(untouched.get(), sentinel);

    EXPECT_EQ(mApplication.LoadImage(L"missing", nullptr), nullptr);
    // The same container still serves a good name after the failed lookups.
    std::unique_ptr<render::Image> image = mApplication.LoadImage(L"btn", mDocument.get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 2);
}
