/*
 * Checks two kinds of screen button against a small layout written to a test folder. The fixture
 * writes the layout and opens it as a container, and the tests build their buttons from that
 * container. One kind finds its images, place and label by folder name; the other is given two
 * frame entries and a position. Tests feed in pointer calls and update steps, then draw between
 * Begin and End and read back the recorded quads and texts.
 */
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/Image.h"
#include "Game/Content/LayoutFolder.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Screens/HUDButton.h"
#include "Game/Screens/HUDLayerButton.h"
#include "Tests/Game/Screens/ScreenFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace zv::test
{
namespace
{
class HUDButtonTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        // The layout must be in the folder before the container is opened below. The b3 button
        // gets a place but no b3_normal or b3_over, so that creating it fails on purpose.
        ScreenTest::SetUp();
        ::test::WriteLayout(mFolder, "pz/menu",
                            {{"button/b2_normal", 0, 0, 40, 20},
                             {"button/b2_over", 0, 0, 36, 18},
                             {"button/b2_play/pos", 100, 200, 40, 20},
                             {"button/b2_play/label", 100, 230, 80, 10},
                             {"button/solo_normal", 0, 0, 8, 8},
                             {"button/solo_over", 0, 0, 8, 8},
                             {"button/solo/pos", 0, 0, 8, 8},
                             {"button/b3_lost/pos", 0, 0, 8, 8}});
        mLayout = file::FileManager::Instance()->OpenImageContainer(L"pz/menu");
        ASSERT_NE(mLayout, nullptr);
    }
    void TearDown() override
    {
        mLayout.reset();
        ScreenTest::TearDown();
    }

    std::unique_ptr<file::ImageContainer> mLayout;
};

TEST_F(HUDButtonTest, SubFoldersGiveStyleNameRectangleAndLabel)
{
    // The folder name splits at the underscore into style b2 and name play: the images come from
    // button/b2_normal and button/b2_over, the place from button/b2_play/pos.
    std::unique_ptr<HUDButtonOver> play = HUDButtonOver::create(*mLayout, L"b2_play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->name, L"play");
    EXPECT_TRUE(play->enabled);
    EXPECT_TRUE(play->hasLabel);
    EXPECT_FLOAT_EQ(play->labelRect.y, 230.0f);
    // The two images differ in width, 40 against 36, so a mix-up of normal and pressed would show
    // here.
    EXPECT_EQ(play->normalFrame->mImage->GetWidth(), 40);
    EXPECT_EQ(play->pressedFrame->mImage->GetWidth(), 36);
    EXPECT_FLOAT_EQ(play->pressedFrame->mRect.x, 100.0f) << "every style image sits on the button's own place";

    // Without '_' the whole folder is the style and the name is empty.
    std::unique_ptr<HUDButtonOver> solo = HUDButtonOver::create(*mLayout, L"solo");
    ASSERT_NE(solo, nullptr);
    EXPECT_EQ(solo->name, L"");
    EXPECT_FALSE(solo->hasLabel);

    // A failed creation gives null and a log line. b3_lost has a place but no style images;
    // b2_none has style images but no place.
    EXPECT_EQ(HUDButtonOver::create(*mLayout, L"b3_lost"), nullptr);
    EXPECT_TRUE(::test::LogCapture::Contains(L"the button style 'b3' lacks"));
    EXPECT_EQ(HUDButtonOver::create(*mLayout, L"b2_none"), nullptr);
    EXPECT_TRUE(::test::LogCapture::Contains(L"the button 'b2_none' has no 'pos' layer"));
}

TEST_F(HUDButtonTest, APressShowsThePressedImageUntilTheReleaseAndHoverZooms)
{
    std::unique_ptr<HUDButtonOver> play = HUDButtonOver::create(*mLayout, L"b2_play");
    ASSERT_NE(play, nullptr);
    play->label = L"Play";
    render::Texture* normal = play->normalFrame->mImage->GetTexture();
    render::Texture* pressed = play->pressedFrame->mImage->GetTexture();

    play->onMouseDown(120, 210);
    play->onMouseMove(500, 500); // off the button: still pressed
    play->draw(&mApp.Begin());
    mApp.End();
    EXPECT_TRUE(mApp.QuadsOf(normal).empty());
    ASSERT_EQ(mApp.QuadsOf(pressed).size(), 1u);

    // A release away from the button still ends the press. The move back onto it then starts the
    // hover.
    play->onMouseUp(500, 500);
    play->onMouseMove(120, 210);
    // Four steps of 0.05 make 0.2 seconds, enough for the zoom to reach 1.1.
    for (int i = 0; i < 4; ++i)
        play->update(0.05f);
    EXPECT_FLOAT_EQ(play->scale, 1.1f);
    mApp.Clear();
    play->draw(&mApp.Begin());
    mApp.End();
    const auto quads = mApp.QuadsOf(normal);
    ASSERT_EQ(quads.size(), 1u);
    // The width is 40 * 1.1 = 44. The rectangle's centre is at x = 120, so the left edge moves to
    // 120 - 22 = 98.
    EXPECT_NEAR(quads[0].bounds.width, 44.0f, 1e-3f) << "centred and zoomed on its rectangle";
    EXPECT_NEAR(quads[0].bounds.x, 98.0f, 1e-3f);
    const ::test::DrawnText* label = mApp.FindText(L"Play");
    ASSERT_NE(label, nullptr);
    // The label sits at the centre of its own rectangle, 100 + 80 / 2 and 230 + 10 / 2, and takes
    // the button's zoom.
    EXPECT_FLOAT_EQ(label->centre.x, 140.0f);
    EXPECT_FLOAT_EQ(label->centre.y, 235.0f);
    EXPECT_FLOAT_EQ(label->scale, 1.1f);
    EXPECT_EQ(label->font, L"pz/data/fonts/main_32_1");

    play->onMouseMove(0, 0);
    play->update(0.1f);
    EXPECT_FLOAT_EQ(play->scale, 1.0f) << "back within a tenth of a second";
}

TEST_F(HUDButtonTest, ADisabledButtonIsNeitherDrawnNorHit)
{
    std::unique_ptr<HUDButtonOver> play = HUDButtonOver::create(*mLayout, L"b2_play");
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->contains(140, 220)) << "the bottom-right corner is inside";
    // The offset moves the hit area as well: it now runs from x = 110 to 150, so 105 falls out and
    // 150 is still in.
    play->offsetX = 10.0f;
    EXPECT_FALSE(play->contains(105, 210));
    EXPECT_TRUE(play->contains(150, 210));
    play->enabled = false;
    EXPECT_FALSE(play->contains(120, 210));
    // A press inside the rectangle must leave no trace while the button is disabled.
    play->onMouseDown(120, 210);
    EXPECT_EQ(play->pressState, 0u);
    play->draw(&mApp.Begin());
    mApp.End();
    EXPECT_TRUE(mApp.Quads().empty());
}

TEST_F(HUDButtonTest, LayerButtonHitsStrictlyInsideAndZoomsAtItsOwnRates)
{
    std::unique_ptr<PZFrameEntry> normal = createFrameEntry(*mLayout, L"button/b2_normal");
    std::unique_ptr<PZFrameEntry> over = createFrameEntry(*mLayout, L"button/b2_over");
    HUDLayerButton button(*normal, *over, L"Skip");
    // The position is the button's centre. With a 40 by 20 image the hit area lies between 280 and
    // 320 across and between 90 and 110 down, edges excluded.
    button.SetPosition({300.0f, 100.0f, 0.0f});
    EXPECT_EQ(button.GetChildren().size(), 3u);
    EXPECT_FLOAT_EQ(button.normalLayer->GetPosition().x, -20.0f);
    EXPECT_TRUE(button.hitTest(281.0f, 91.0f));
    EXPECT_FALSE(button.hitTest(280.0f, 100.0f)) << "the edge is outside";
    EXPECT_FALSE(button.hitTest(320.0f, 100.0f));

    // The hover state has to be set first, because update only moves the scale towards the value
    // that state asks for.
    button.updateHover(300.0f, 100.0f);
    button.update(0.05f);
    EXPECT_FLOAT_EQ(button.scale, 1.05f);
    EXPECT_FLOAT_EQ(button.GetScale().x, 1.05f);
    // A long step stops at 1.1 instead of overshooting.
    button.update(1.0f);
    EXPECT_FLOAT_EQ(button.scale, 1.1f);
    button.updateHover(0.0f, 0.0f);
    // Growing took 0.05 seconds for 0.05, but shrinking by the same amount takes 0.1 seconds, half
    // the rate.
    button.update(0.1f);
    EXPECT_FLOAT_EQ(button.scale, 1.05f);

    button.SetVisible(false);
    EXPECT_FALSE(button.hitTest(300.0f, 100.0f));
}
}
}
