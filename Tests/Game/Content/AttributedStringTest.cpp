/*
 * Checks a line of text in which registered characters are replaced by images. Building splits the
 * text into text and image chunks and measures them; drawing then sets them side by side, centred
 * on the given origin. Font, images and text therefore have to be set before building, and a
 * change to one of them shows only after building again. The tests compare the chunks themselves
 * and the corners of the quads that end up in a fake vertex buffer.
 */
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Resource/ResourceManager.h"
#include "Game/Content/AttributedString.h"
#include "Tests/Core/Render/FakeDrawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using render::test::FakeBuffer;
using render::test::FakeRender;
using render::test::FakeTexture;
using render::test::BlockFont;
using render::test::SizedImage;

// A chunk as the layout expects it: an image (by pointer) or a text.
struct Piece
{
    render::Image* image;
    const wchar_t* text;
    float width;
};

class AttributedStringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(mRender.Init(), LWResultEnum::Ok);
        ASSERT_TRUE(mRender.BeginFrame());
        ASSERT_EQ(mRender.BeginScene(), LWResultEnum::Ok);
        // The fixture owns both images and deletes them in TearDown, while the renderer they were
        // made with still exists.
        mGold = new SizedImage(&mRender, 16, 8);
        mGem = new SizedImage(&mRender, 6, 12);
        mLine.mFont = resource::ResourceManager::Instance()->Get<BlockFont>(L"block");
        mLine.setCharImage(L'$', mGold);
        mLine.setCharImage(L'#', mGem);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at a failed assertion, so the scene may not be
        // open; the image pointers are then null, which delete accepts.
        if (mRender.IsSceneOpen())
        {
            EXPECT_EQ(mRender.EndScene(), LWResultEnum::Ok);
            EXPECT_EQ(mRender.ExecuteCommands(), LWResultEnum::Ok);
        }
        delete mGold;
        delete mGem;
    }

    void ExpectPieces(const std::vector<Piece>& expected)
    {
        // The sizes must match before the loop, which indexes the chunks by the expected count.
        ASSERT_EQ(mLine.mChunks.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            SCOPED_TRACE(i);
            zv::AttributedChunk* chunk = mLine.mChunks[i];
            EXPECT_FLOAT_EQ(chunk->mWidth, expected[i].width);
            if (expected[i].image)
            {
                auto* image = dynamic_cast<zv::AttributedImageChunk*>(chunk);
                ASSERT_NE(image, nullptr);
                EXPECT_EQ(image->mImage, expected[i].image);
            }
            else
            {
                auto* text = dynamic_cast<zv::AttributedStringChunk*>(chunk);
                ASSERT_NE(text, nullptr);
                EXPECT_EQ(text->mText, expected[i].text);
            }
        }
    }

    FakeRender mRender;
    SizedImage* mGold = nullptr;
    SizedImage* mGem = nullptr;
    zv::AttributedString mLine;
};

TEST_F(AttributedStringTest, RegisteredCharactersBecomeImageChunks)
{
    struct Case
    {
        const wchar_t* text;
        std::vector<Piece> pieces;
    };
    // The font is 10 wide per character. An image directly after another or at the start gets no
    // empty text before it, but a text chunk always closes the line, even an empty one. Code that
    // counts chunks must expect it: "$#" gives three.
    const Case cases[] = {
        {L"", {{nullptr, L"", 0}}},
        {L"plain", {{nullptr, L"plain", 50}}},
        {L"25$", {{nullptr, L"25", 20}, {mGold, nullptr, 16}, {nullptr, L"", 0}}},
        {L"$#", {{mGold, nullptr, 16}, {mGem, nullptr, 6}, {nullptr, L"", 0}}},
        {L"a$bc#d", {{nullptr, L"a", 10}, {mGold, nullptr, 16}, {nullptr, L"bc", 20}, {mGem, nullptr, 6},
                     {nullptr, L"d", 10}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "text '" << testing::PrintToString(std::wstring(c.text)) << "'");
        mLine.mText = c.text;
        mLine.build();
        ExpectPieces(c.pieces);
    }

    // Rebuilding after a change of text or image replaces the chunks.
    mLine.setCharImage(L'$', mGem);
    // The gem registered for '$' just above replaces the gold image, so the width is now 10 + 6 =
    // 16.
    mLine.mText = L"1$";
    mLine.build();
    ExpectPieces({{nullptr, L"1", 10}, {mGem, nullptr, 6}, {nullptr, L"", 0}});
    EXPECT_FLOAT_EQ(mLine.getWidth(), 16.0f);

    // Without a font the texts are there but measure nothing.
    mLine.mFont.Release();
    mLine.mText = L"ab$";
    mLine.build();
    ExpectPieces({{nullptr, L"ab", 0}, {mGem, nullptr, 6}, {nullptr, L"", 0}});
}

TEST_F(AttributedStringTest, LineIsCentredOnTheOriginAtAnyScale)
{
    // a b | gold 16x8 | c | gem 6x12: 52 pixels wide.
    mLine.mText = L"ab$c#";
    mLine.build();
    ASSERT_FLOAT_EQ(mLine.getWidth(), 52.0f);

    struct Case
    {
        float scale;
        std::vector<math::Point2> corners; // a, b, gold, c, gem; half a pixel up and left
    };
    // At scale 1 the line starts at 200 - 52 / 2 = 174, less half a pixel. Each piece is also
    // centred vertically by its own height: the gold image, 8 high, starts at 96 and the gem, 12
    // high, at 94. Scale 2 doubles all distances from the origin, so the line starts at 148.
    const Case cases[] = {
        {1.0f, {{173.5f, 89.5f}, {183.5f, 89.5f}, {193.5f, 95.5f}, {209.5f, 89.5f}, {219.5f, 93.5f}}},
        {2.0f, {{147.5f, 79.5f}, {167.5f, 79.5f}, {187.5f, 91.5f}, {219.5f, 79.5f}, {239.5f, 87.5f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        render::Graphics g(&mRender);
        math::Transform2D origin;
        // Scaling comes before the translation, or the origin itself would move to 400, 200.
        origin.Scale(c.scale, c.scale);
        origin.Translate(200.0f, 100.0f);
        EXPECT_EQ(mLine.draw(g, origin), LWResultEnum::Ok);
        EXPECT_EQ(g.GetFont(), mLine.mFont.Get());
        const uint32_t used = g.GetState().mVertexBuffer->GetUsed();
        // Five quads of four vertices are read back from the end of the buffer. With fewer than 20
        // in use, the unsigned subtraction below would wrap round and point outside it.
        ASSERT_GE(used, 20u);
        const auto* v = static_cast<FakeBuffer*>(g.GetState().mVertexBuffer)->Elements<render::SVertex2D>() + used - 20;
        for (size_t q = 0; q < c.corners.size(); ++q)
        {
            EXPECT_FLOAT_EQ(v[4 * q].x, c.corners[q].x) << "quad " << q;
            EXPECT_FLOAT_EQ(v[4 * q].y, c.corners[q].y) << "quad " << q;
        }
        // The right edge of the last quad mirrors the left edge of the first.
        EXPECT_FLOAT_EQ(v[4 * 4 + 1].x - 199.5f, 199.5f - v[0].x);
    }
}

TEST_F(AttributedStringTest, WithoutAFontTheContextsFontIsKept)
{
    BlockFont contextFont;
    // Without a font of its own the line must leave the context's font in place and still draw
    // without an error; with one, drawing sets it on the context, as the test above checks.
    mLine.mFont.Release();
    mLine.mText = L"x";
    mLine.build();
    render::Graphics g(&mRender);
    g.SetFont(&contextFont);
    EXPECT_EQ(mLine.draw(g, math::Transform2D()), LWResultEnum::Ok);
    EXPECT_EQ(g.GetFont(), &contextFont);
}
}
