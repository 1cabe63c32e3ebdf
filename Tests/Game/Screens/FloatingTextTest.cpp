/*
 * Follows floating texts from creation to removal and then checks where they are drawn. The layer
 * owns its texts: add returns a plain pointer that stays good until the update in which the text's
 * time runs out, and that update deletes it. Texts rise 15 pixels a second, and their opacity is
 * the time left divided by 0.25 s, capped at 1. Drawing is tested apart, with a fixture that
 * records text instead of rendering it.
 */
#include "Core/Render/Font.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Game/Content/PZResources.h"
#include "Game/Screens/FloatingText.h"
#include "Game/Screens/ScreenFonts.h"
#include "Tests/Game/Screens/ScreenFixture.h"
#include "Tests/Support/SpriteFixture.h"

#include <gtest/gtest.h>

namespace
{
class FloatingTextTest : public test::SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        // The two pictures differ in width, so 4 or 6 alone tells which icon a text received.
        test::WriteLayout(mFolder, "pz/ui", {{"ui/immune", 0, 0, 4, 4}, {"ui/money", 0, 0, 6, 6}});
    }
};

TEST_F(FloatingTextTest, KindsTwoAndFourCarryTheirIconsOthersNone)
{
    zv::FloatingTextLayer layer;
    struct Case
    {
        int kind;
        int iconWidth; // 0: no icon
    };
    // Includes -1 and 5, on either side of the icon kinds: they still make a text, just one
    // without an icon.
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 4}, Case{3, 0}, Case{4, 6}, Case{5, 0}, Case{-1, 0}})
    {
        SCOPED_TRACE(c.kind);
        zv::FloatingText* text = layer.add(10.0f, 20.0f, c.kind);
        EXPECT_EQ(text->kind, c.kind);
        EXPECT_TRUE(text->text.empty());
        EXPECT_EQ(text->lifetime, 0.75f);
        if (c.iconWidth == 0)
        {
            EXPECT_EQ(text->icon, nullptr);
            continue;
        }
        ASSERT_TRUE(text->icon) << "no icon";
        EXPECT_EQ(text->icon->GetWidth(), c.iconWidth);
    }
    // No update has run, so all seven texts are still there.
    EXPECT_EQ(layer.texts().size(), 7u);
}

TEST_F(FloatingTextTest, TextsRiseFadeInTheirLastQuarterSecondAndGoWhenTheirTimeIsUp)
{
    zv::FloatingTextLayer layer;
    zv::FloatingText* first = layer.add(100.0f, 200.0f, zv::FloatingTextLayer::kGold);
    zv::FloatingText* longer = layer.add(0.0f, 300.0f, 5);
    // The lifetime is read from the text itself, so it can be changed after add.
    longer->lifetime = 2.5f;

    for (int i = 0; i < 4; ++i)
        layer.update(0.125f);
    // Half a second at 15 pixels a second: 200 - 7.5. This is also the moment the fade begins,
    // 0.25 s before the end, so the opacity is still 1.
    EXPECT_FLOAT_EQ(first->y, 192.5f);
    EXPECT_FLOAT_EQ(first->x, 100.0f);
    EXPECT_FLOAT_EQ(first->opacity(), 1.0f);
    layer.update(0.1f);
    // At 0.6 s, 0.15 s remain: 0.15 / 0.25 = 0.6.
    EXPECT_NEAR(first->opacity(), 0.6f, 1e-5f);

    // The default text ends at 0.75 s and leaves in the same update.
    layer.update(0.25f);
    // The first text reached 0.85 s and was deleted, so its pointer must not be used from here on.
    ASSERT_EQ(layer.texts().size(), 1u);
    EXPECT_EQ(layer.texts()[0], longer);

    // 2.5 s: opaque up to 2.25 s, then fading; removed after rising 37.5 px.
    layer.update(1.5f);
    // 0.5 + 0.1 + 0.25 + 1.5 s. Again 0.15 s remain, hence the same 0.6 as before.
    EXPECT_FLOAT_EQ(longer->age, 2.35f);
    EXPECT_NEAR(longer->opacity(), 0.6f, 1e-4f);
    layer.update(0.15f);
    EXPECT_TRUE(layer.texts().empty());

    zv::FloatingText* quick = layer.add(0.0f, 0.0f, 0);
    layer.update(1.0f); // past 0.75 s at once
    EXPECT_TRUE(layer.texts().empty());
    (void)quick; // deleted by the update
}

TEST_F(FloatingTextTest, ALongerLifeStaysOpaqueUntilItsLastQuarterSecond)
{
    // Held without a layer, so it can still be inspected after its end: alive turns false and
    // nothing deletes it.
    zv::FloatingText text;
    text.lifetime = 2.5f;
    // 0.125 is exact in binary, so the steps add up to the time limits without rounding.
    for (int i = 0; i < 18; ++i)
        text.update(0.125f); // 2.25 s
    EXPECT_FLOAT_EQ(text.opacity(), 1.0f);
    text.update(0.125f);
    // 0.125 s of the last 0.25 s remain.
    EXPECT_FLOAT_EQ(text.opacity(), 0.5f);
    text.update(0.125f);
    EXPECT_FALSE(text.alive);
    EXPECT_FLOAT_EQ(text.y, -37.5f);
    text.update(1.0f); // an ended text stays where it is
    EXPECT_FLOAT_EQ(text.y, -37.5f);
}
}

class FloatingTextDrawTest : public zv::test::ScreenTest
{
};

// The recording font makes every character 10 pixels wide before the 0.75 zoom.
TEST_F(FloatingTextDrawTest, ATextStartsRightOfItsPositionAndEndsOnTheCanvas)
{
    struct Case
    {
        float x;
        std::wstring text;
        float left; // of the drawn text
    };
    // Left is x + 14, moved so that the text fits in 0 to 1024. "abc" is 22.5 wide and starts at
    // 114. Ten letters are 75 wide and would end at 1089, so they start at 1024 - 75 = 949. From
    // -40 the start would be -26 and becomes 0.
    for (const Case& c : {Case{100.0f, L"abc", 114.0f}, Case{1000.0f, L"abcdefghij", 949.0f},
                          Case{960.0f, L"Damage +25%", 1024.0f - 82.5f}, Case{-40.0f, L"ab", 0.0f}})
    {
        SCOPED_TRACE(c.x);
        // Drops the previous case's text, so exactly one is expected below.
        mApp.mTexts.clear();
        zv::FloatingText text;
        text.x = c.x;
        text.y = 300.0f;
        text.text = c.text;
        const resource::ResourcePtr font = zv::screenFont(zv::ScreenFontDefault);
        render::Graphics& graphics = mApp.Begin();
        graphics.SetFont(font.As<render::Font>());
        text.draw(graphics);
        mApp.End();
        ASSERT_EQ(mApp.mTexts.size(), 1u);
        float width = 0.0f;
        font.As<render::Font>()->MeasureText(c.text).Size(&width, nullptr);
        // The recorder keeps centres, so half the zoomed width is added: "abc" gives 114 + 11.25 =
        // 125.25.
        EXPECT_FLOAT_EQ(mApp.mTexts[0].centre.x, c.left + width * 0.75f / 2.0f);
        EXPECT_FLOAT_EQ(mApp.mTexts[0].centre.y, 300.0f);
    }
}

