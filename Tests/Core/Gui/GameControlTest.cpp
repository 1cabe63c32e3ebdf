/*
 * Builds controls out of the images of a layer document and checks where they land, in which order
 * and with which listener. The fixture writes three pictures and the document into a temporary
 * folder and gives a widget a layer at (3, 4). GameControl gathers images as its own children
 * around its centre, while GameControlHelper puts single layers straight into the widget's layer
 * and deletes them at the end of its life.
 */
#include "Core/Gui/GameControl.h"

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Widget/TrapHitTestListener.h"
#include "Core/Widget/Widget.h"
#include "Framework/GameApplication.h"
#include "Tests/Support/ImageApplication.h"
#include "Tests/Support/ImageFiles.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A layer document "doc" with the images left (0, 0, 10, 10), right
// (20, 0, 10, 10) and back (4, 6, 2, 2), and a widget whose layer sits at (3, 4).
class GameControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.WorkIn();
        ASSERT_EQ(application.mStarted, LWResultEnum::Ok);
        const std::vector<uint32_t> pixels(10 * 10, 0xFF00FF00u);
        for (const char* name : {"left", "right"})
            folder.Write(std::string("doc/") + name + ".png", ::test::EncodePng(10, 10, pixels));
        folder.Write("doc/back.png", ::test::EncodePng(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu)));
        folder.Write("doc/layers.xml",
                     "<Layers><Layer name=\"left\" x=\"0\" y=\"0\" width=\"10\" height=\"10\" ind=\"0\"/>"
                     "<Layer name=\"right\" x=\"20\" y=\"0\" width=\"10\" height=\"10\" ind=\"1\"/>"
                     "<Layer name=\"back\" x=\"4\" y=\"6\" width=\"2\" height=\"2\" ind=\"2\"/></Layers>");
        widgetLayer = new layer::Layer;
        widgetLayer->SetPosition({3, 4, 0});
        owner.SetLayer(widgetLayer, true, false);
    }

    ::test::TempFolder folder;
    ::test::ImageApplication application;
    widget::Widget owner;
    layer::Layer* widgetLayer = nullptr;
    layer::HitTestListener hits;
};

// The rectangle is the union of the images set so far: left covers x 0 to 10 and right 20 to 30,
// which makes (0, 0, 30, 10).
TEST_F(GameControlTest, ImagesSetTheRectangleAndAreCentredUnderTheControl)
{
    gui::GameControl control;
    ASSERT_EQ(control.Init(L"doc", &application, &owner, &hits), LWResultEnum::Ok);
    EXPECT_EQ(control.GetTargetLayer(), widgetLayer);
    ASSERT_EQ(control.SetImage(0, L"left"), LWResultEnum::Ok);
    ASSERT_EQ(control.SetImage(1, L"right"), LWResultEnum::Ok);
    // An empty name is accepted and a missing image is an error, but neither one adds to the count
    // of two.
    EXPECT_EQ(control.SetImage(2, L""), LWResultEnum::Ok);
    EXPECT_NE(control.SetImage(2, L"missing"), LWResultEnum::Ok);
    EXPECT_EQ(control.GetImageCount(), 2);
    const math::Rect& rect = control.GetRect();
    EXPECT_EQ((std::vector<int>{rect.x, rect.y, rect.width, rect.height}), (std::vector<int>{0, 0, 30, 10}));

    control.LayoutImages();
    // The control moves to the centre of its rectangle, 30 / 2 = 15 and 10 / 2 = 5, and each image
    // moves back by as much: left 0 - 15 = -15, right 20 - 15 = 5, both 0 - 5 = -5 in y. The
    // pictures thus stay where the document has them.
    EXPECT_EQ(control.GetPosition(), (math::Point3{15, 5, 0}));
    EXPECT_EQ(control.GetImage(0)->GetPosition(), (math::Point3{-15, -5, 0}));
    EXPECT_EQ(control.GetImage(1)->GetPosition(), (math::Point3{5, -5, 0}));
    EXPECT_EQ(control.GetImage(1)->GetParent(), &control);
    EXPECT_EQ(control.GetImage(0)->GetListener(), &hits);
}

TEST_F(GameControlTest, CreatedLayersArePlacedInTheTargetByHitModeAndDeletedWithTheHelper)
{
    layer::Layer front;
    // A layer that was there before shows the order: the back image must go below it and the other
    // one above it.
    widgetLayer->AddChild(&front);
    layer::ImageLayer* back = nullptr;
    layer::ImageLayer* trapped = nullptr;
    {
        // The inner block ends the helper's life before the last check, which expects both created
        // layers gone from the widget's layer.
        gui::GameControlHelper helper;
        ASSERT_EQ(helper.Init(L"doc", &application, &owner, &hits), LWResultEnum::Ok);
        ASSERT_EQ(helper.CreateImageLayerAtBack(L"back", gui::HitDisabled, nullptr, &back), LWResultEnum::Ok);
        ASSERT_EQ(helper.CreateImageLayer(L"left", gui::HitTrapped, nullptr, &trapped), LWResultEnum::Ok);
        EXPECT_EQ(widgetLayer->GetChildren(), (std::vector<layer::Layer*>{back, &front, trapped}));
        // Placed relative to the target layer.
        EXPECT_EQ(back->GetPosition(), (math::Point3{1, 2, 0}));
        // HitDisabled only switches hits off; the layer still gets the listener passed to Init().
        // HitTrapped puts the helper's trap listener in its place.
        EXPECT_FALSE(back->IsHitEnabled());
        EXPECT_EQ(back->GetListener(), &hits);
        widget::TrapHitTestListener* trap = helper.GetTrapListener();
        EXPECT_EQ(trapped->GetListener(), trap);
        // A second call returns the same trap listener, so layers made with HitTrapped can share
        // it.
        EXPECT_EQ(helper.GetTrapListener(), trap);
        EXPECT_EQ(trap->GetOwner(), &owner);
    }
    EXPECT_EQ(widgetLayer->GetChildren(), (std::vector<layer::Layer*>{&front}));
    // This layer lives on the stack while the widget's layer goes on until the fixture ends, so it
    // is taken out by hand.
    widgetLayer->RemoveChild(&front);
}

// A failed Init() leaves no half-loaded document behind.
TEST_F(GameControlTest, AMissingDocumentFailsInit)
{
    gui::GameControlHelper helper;
    EXPECT_EQ(helper.Init(L"nothing", &application, &owner, &hits), LWResultEnum::Error);
    EXPECT_EQ(helper.GetDocument(), nullptr);
}
}
