/*
 * Follows a bitmap font from its XML description to pixels. Parse and Load are checked for the
 * metrics they keep, the page images they ask for, and what remains when a description is refused.
 * Drawing is then watched on a fake renderer, where the vertices and draw calls can be compared
 * exactly, and finally on a Direct3D 9 device by reading back the render target. Most cases start
 * from one small valid description and change a single piece of its text, so each result can be
 * traced to that change. RecordingFont stands between the font and its image files, so parsing
 * needs neither files nor a device.
 */
#include "Core/Render/BMFont.h"

#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/DX9/TextureDX9.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/VertexFormat.h"
#include "Core/App/RenderInitParam.h"
#include "Core/Resource/ResourceManager.h"
#include "Tests/Support/FakeRender.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/D3D9TestDevice.h"
#include "Tests/Support/ImageFiles.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestRender.h"

#include <gtest/gtest.h>

#include <memory>

using namespace render;
using render::test::FakeBuffer;
using render::test::FakeRender;
using render::test::FakeTexture;
using ::test::LogCapture;

namespace
{
// The values are chosen to differ where they could be confused: size 20 against lineHeight 23, and
// V on another page than A. The patterns in the tests below match this text exactly, including its
// line breaks and indentation.
const std::string kFont = R"(<?xml version="1.0"?>
<font>
  <info face="Test Sans" size="20" bold="0" italic="1" charset="ANSI" unicode="1" stretchH="100" smooth="1" aa="1" padding="1,2,3,4" spacing="1,1" outline="0"/>
  <common lineHeight="23" base="16" scaleW="64" scaleH="32" pages="2" packed="0" alphaChnl="0" redChnl="4" greenChnl="4" blueChnl="4"/>
  <pages>
    <page id="0" file="test_0.png" />
    <page id="1" file="test_1.png" />
  </pages>
  <chars count="3">
    <char id="65" x="1" y="2" width="9" height="12" xoffset="0" yoffset="4" xadvance="10" page="0" chnl="15" />
    <char id="86" x="11" y="2" width="8" height="12" xoffset="-1" yoffset="5" xadvance="10" page="1" chnl="15" />
    <char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="5" page="0" chnl="15" />
  </chars>
  <kernings count="1">
    <kerning first="65" second="86" amount="-2" />
  </kernings>
</font>
)";

// Changes only the first occurrence. A pattern that is not found fails the test, so an edit of the
// font text cannot quietly turn a damaged case into an intact one.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// A 64 x 32 page over a texture without a device.
class PageImage : public Image
{
public:
    // The size is set by hand because no picture is decoded here. Texture coordinates are glyph
    // positions divided by it.
    explicit PageImage(Render* render) : Image(std::make_unique<FakeTexture>(render))
    {
        mWidth = 64;
        mHeight = 32;
    }
};

// Records the page images asked for instead of loading them; with a
// renderer the pages are PageImages of it.
class RecordingFont : public BMFont
{
public:
    std::vector<std::wstring> mRequested;
    bool mFailPages = false;
    Render* mFakePages = nullptr;

protected:
    LWResultEnum LoadPage(const std::wstring& path, std::unique_ptr<Image>& out) override
    {
        // Noted before the failure switch is looked at, so refused pages are recorded too.
        mRequested.push_back(path);
        if (mFailPages)
            return LWResultEnum::Error;
        out = mFakePages ? std::make_unique<PageImage>(mFakePages) : std::make_unique<Image>();
        return LWResultEnum::Ok;
    }
};

// Passes neither a graphics context nor a target, so the text is only measured. The size starts at
// -1, which makes a call that never writes it stand out from one that measures zero.
math::Point2 Measure(BMFont& font, const std::wstring& text)
{
    math::Point2 size{-1, -1};
    EXPECT_EQ(font.DrawText(nullptr, nullptr, text, TextFormat(), &size), LWResultEnum::Ok);
    return size;
}
}

TEST(BMFontTest, ParsesMetricsGlyphsKerningAndPages)
{
    RecordingFont font;
    EXPECT_EQ(font.SetName(L"pz/data/fonts/test"), LWResultEnum::Ok);
    ASSERT_EQ(font.Parse(kFont), LWResultEnum::Ok);

    EXPECT_FLOAT_EQ(font.GetLineHeight(), 20); // info's size, not common's lineHeight
    EXPECT_FLOAT_EQ(font.GetFileLineHeight(), 23);
    EXPECT_FLOAT_EQ(font.GetBase(), 16);
    // Counted from the size, not from the file's line height: 20 - 16 = 4, where the latter would
    // give 7.
    EXPECT_FLOAT_EQ(font.GetDescent(), 4);
    EXPECT_FLOAT_EQ(font.GetLineAdvance(), 20);
    EXPECT_EQ(font.GetFace(), "Test Sans");
    EXPECT_EQ(font.GetCharset(), "ANSI");
    EXPECT_EQ(font.GetPages().size(), 2u);
    // A page file is looked up in the folder of the font's name: "pz/data/fonts/" followed by the
    // file attribute. This is why SetName comes before Parse.
    EXPECT_EQ(font.mRequested,
              (std::vector<std::wstring>{L"pz/data/fonts/test_0.png", L"pz/data/fonts/test_1.png"}));

    ASSERT_TRUE(font.HasGlyph(L'V'));
    EXPECT_FALSE(font.HasGlyph(L'B'));
    const Glyph& v = font.GetGlyphs().at(L'V');
    EXPECT_FLOAT_EQ(v.x, 11);
    EXPECT_FLOAT_EQ(v.width, 8);
    EXPECT_FLOAT_EQ(v.xoffset, -1);
    EXPECT_FLOAT_EQ(v.yoffset, 5);
    EXPECT_EQ(v.page, 1);
    EXPECT_EQ(v.chnl, 15);
    // A pair is stored with its second glyph and keyed by the first, so V holds the adjustment for
    // following an A.
    EXPECT_FLOAT_EQ(v.kerning.at(L'A'), -2);

    // Kerning narrows the measure of "AV"; the size is written without a context.
    math::Point2 size = Measure(font, L"AV");
    // 10 for A plus 10 for V less 2 for the pair makes 18.
    EXPECT_FLOAT_EQ(size.x, 18);
    EXPECT_FLOAT_EQ(size.y, 20);
    // The line break gives two lines of 20 each.
    EXPECT_FLOAT_EQ(Measure(font, L"A\nV A").y, 40);
}

TEST(BMFontTest, MisspelledCharsetAndNegativeSizeLoad)
{
    RecordingFont font;
    // Both oddities are put in at once and must be tolerated: the charset is read from the
    // misspelled attribute, and a negative size counts by its magnitude.
    EXPECT_EQ(font.Parse(Replace(Replace(kFont, "charset=", "chasrset="), "size=\"20\"", "size=\"-20\"")),
              LWResultEnum::Ok);
    EXPECT_EQ(font.GetCharset(), "ANSI");
    EXPECT_FLOAT_EQ(font.GetLineHeight(), 20);
}

struct DamageCase
{
    const char* name;
    std::string from;
    std::string to;
    // How many glyphs the font still holds after the refusal. It shows how far reading got,
    // because what was read before the damage is not thrown away.
    size_t glyphsKept;
    bool pagesFail = false;
};

TEST(BMFontTest, DamagedFilesAreLoggedAndRefused)
{
    // Damage found before the characters leaves no glyphs. Damage in V, the second character,
    // leaves one; a bad kerning pair comes after all three. The pattern for the missing char
    // attribute runs on into the next line, because Replace takes the first match and a bare chnl
    // would hit A instead of V.
    const DamageCase cases[] = {
        {"cut short", "</chars>", "</ch", 0},
        {"no font element", "<font>", "<fnt>", 0},
        {"no info", "<info ", "<inf ", 0},
        {"info attribute missing", " outline=\"0\"", "", 0},
        {"malformed padding", "padding=\"1,2,3,4\"", "padding=\"1,2,3\"", 0},
        {"not unicode", "unicode=\"1\"", "unicode=\"0\"", 0},
        {"unicode not a bool", "unicode=\"1\"", "unicode=\"yes\"", 0},
        {"packed", "packed=\"0\"", "packed=\"1\"", 0},
        {"glyphs in alpha only", "redChnl=\"4\"", "redChnl=\"0\"", 0},
        {"glyph data in alpha missing", "alphaChnl=\"0\"", "alphaChnl=\"1\"", 0},
        {"huge page count", "pages=\"2\"", "pages=\"999999999\"", 0},
        {"negative page count", "pages=\"2\"", "pages=\"-1\"", 0},
        {"page id out of range", "page id=\"1\"", "page id=\"2\"", 0},
        {"page image missing", "", "", 0, true},
        {"char attribute missing", " chnl=\"15\" />\n    <char id=\"32\"", " />\n    <char id=\"32\"", 1},
        {"char number malformed", "xadvance=\"10\" page=\"1\"", "xadvance=\"ten\" page=\"1\"", 1},
        {"kerning for a glyph the font lacks", "second=\"86\"", "second=\"87\"", 3},
    };
    for (const DamageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingFont font;
        EXPECT_EQ(font.SetName(L"fonts/damaged"), LWResultEnum::Ok);
        font.mFailPages = c.pagesFail;
        LogCapture::Clear();
        EXPECT_EQ(font.Parse(c.from.empty() ? kFont : Replace(kFont, c.from, c.to)), LWResultEnum::Error);
        // One refusal gives one log line, not a trail of follow-up errors. An assertion, because
        // the next check reads the first record.
        ASSERT_EQ(LogCapture::Records().size(), 1u);
        EXPECT_NE(LogCapture::Records()[0].find(L"Font 'fonts/damaged.fnt' refused: "), std::wstring::npos)
            << LogCapture::Records()[0];
        EXPECT_EQ(font.GetGlyphs().size(), c.glyphsKept);
        // What was read stays usable: measuring never fails.
        Measure(font, L"AV A");
    }
}

// Ids beyond 16-bit codes are skipped with a log line instead of wrapping
// onto other glyphs ('A' + 65536 onto 'A').
TEST(BMFontTest, IdsBeyondSixteenBitsAreSkipped)
{
    // 65601 is 65536 + 65, so cut to 16 bits it would become 65, the code of A. The text ends with
    // the start of the blank's element, which it replaces, so the blank stays in the font.
    const std::string wideChar = "<char id=\"65601\" x=\"40\" y=\"0\" width=\"3\" height=\"3\" xoffset=\"0\" "
                                 "yoffset=\"0\" xadvance=\"3\" page=\"0\" chnl=\"15\" />\n    <char id=\"32\"";
    const struct
    {
        const char* name;
        std::string from;
        std::string to;
        const wchar_t* logged;
    } cases[] = {
        {"char above 65535", "<char id=\"32\"", wideChar, L"1 glyphs beyond 16-bit"},
        {"negative char", "<char id=\"32\"", Replace(wideChar, "65601", "-65471"), L"1 glyphs beyond 16-bit"},
        {"kerning after a wide code", "</kernings>",
         "<kerning first=\"65601\" second=\"86\" amount=\"-7\" />\n</kernings>", L"1 kerning pairs beyond"},
        {"kerning of a wide code", "</kernings>",
         "<kerning first=\"65\" second=\"65622\" amount=\"-7\" />\n</kernings>", L"1 kerning pairs beyond"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingFont font;
        font.SetName(L"fonts/wide");
        LogCapture::Clear();
        // Unlike the damage above, an id out of range does not refuse the font; it costs only the
        // glyph or pair concerned.
        ASSERT_EQ(font.Parse(Replace(kFont, c.from, c.to)), LWResultEnum::Ok);
        EXPECT_TRUE(LogCapture::Contains(c.logged));
        EXPECT_EQ(font.GetGlyphs().size(), 3u);
        // A wrapped glyph would have replaced A and shown its x of 40.
        EXPECT_FLOAT_EQ(font.GetGlyphs().at(L'A').x, 1);
        const Glyph& v = font.GetGlyphs().at(L'V');
        EXPECT_EQ(v.kerning.size(), 1u);
        // A wrapped pair would have put -7 in place of the real adjustment.
        EXPECT_FLOAT_EQ(v.kerning.at(L'A'), -2);
    }
}

TEST(BMFontTest, LoadReadsTheFileBesideItsPages)
{
    ::test::TempFolder folder;
    // The font names below are relative paths, so this comes before the first write and load.
    folder.WorkIn();
    folder.Write("fonts/test.fnt", kFont);
    // Cut after 200 characters, the text never closes its font element.
    folder.Write("fonts/broken.fnt", kFont.substr(0, 200));

    RecordingFont font;
    EXPECT_EQ(font.SetName(L"fonts/test"), LWResultEnum::Ok);
    EXPECT_EQ(font.Load(), LWResultEnum::Ok);
    EXPECT_TRUE(font.IsLoaded());
    EXPECT_EQ(font.mRequested.size(), 2u);
    // 10 + 5 + 10. The blank between the letters keeps the A and V pair from applying.
    EXPECT_FLOAT_EQ(Measure(font, L"A V").x, 25);
    EXPECT_EQ(font.UnLoad(), LWResultEnum::Ok);
    EXPECT_TRUE(font.GetPages().empty());

    LogCapture::Clear();
    RecordingFont missing;
    EXPECT_EQ(missing.SetName(L"fonts/missing"), LWResultEnum::Ok);
    EXPECT_EQ(missing.Load(), LWResultEnum::Error);
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_TRUE(LogCapture::Records().empty()); // a missing font is its caller's to report
    // A font that never loaded can still be measured; it has no glyphs, so the width is zero.
    EXPECT_FLOAT_EQ(Measure(missing, L"AV").x, 0);

    RecordingFont broken;
    EXPECT_EQ(broken.SetName(L"fonts/broken"), LWResultEnum::Ok);
    EXPECT_EQ(broken.Load(), LWResultEnum::Error);
    EXPECT_TRUE(LogCapture::Contains(L"Font 'fonts/broken.fnt' refused: not well-formed XML"));
    // A second try after the damage starts clean.
    EXPECT_EQ(broken.Load(), LWResultEnum::Error);
    EXPECT_TRUE(broken.GetGlyphs().empty());
}

// Runs text through the real drawing code on a fake renderer that records its calls. The font is
// declared after the renderer and so destroyed before it, which matters because its page textures
// refer to the renderer.
class BMFontDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(mRender.Init(), LWResultEnum::Ok);
        // Must be set before a test calls Parse, as the pages are created during parsing.
        mFont.mFakePages = &mRender;
    }

    // Draws the text at (100, 50) in one frame; the vertices written and the
    // draws the device saw.
    std::vector<std::string> Draw(const std::wstring& text, std::vector<SVertex2D>& vertices)
    {
        EXPECT_TRUE(mRender.BeginFrame());
        EXPECT_EQ(mRender.BeginScene(), LWResultEnum::Ok);
        {
            Graphics g(&mRender);
            g.SetFont(&mFont);
            g.SetColor(Color(1, 0, 0, 1));
            g.DrawText(text).Translate(100, 50);
            // Read while the graphics object still exists, because its state is what names the
            // buffer the quads went to.
            const uint32_t used = g.GetState().mVertexBuffer->GetUsed();
            const SVertex2D* written = static_cast<FakeBuffer*>(g.GetState().mVertexBuffer)->Elements<SVertex2D>();
            vertices.assign(written, written + used);
        }
        // Drops everything recorded so far, leaving only what ending the scene and running the
        // queued commands send to the device.
        mRender.mCalls.clear();
        EXPECT_EQ(mRender.EndScene(), LWResultEnum::Ok);
        EXPECT_EQ(mRender.ExecuteCommands(), LWResultEnum::Ok);
        std::vector<std::string> draws;
        for (const std::string& call : mRender.mCalls)
            if (call.rfind("drawindexed", 0) == 0)
                draws.push_back(call);
        return draws;
    }

    FakeRender mRender;
    RecordingFont mFont;
};

TEST_F(BMFontDrawTest, GlyphQuadsAreDrawnPageByPage)
{
    ASSERT_EQ(mFont.Parse(kFont), LWResultEnum::Ok);
    std::vector<SVertex2D> v;
    // A on page 0, V on page 1, the blank draws nothing, A on page 0 again.
    EXPECT_EQ(Draw(L"AV A", v), (std::vector<std::string>{"drawindexed 3 0 2 0 4", "drawindexed 3 6 2 4 4",
                                                          "drawindexed 3 12 2 8 4"}));
    ASSERT_EQ(v.size(), 12u);
    struct Quad
    {
        float left, top, right, bottom, u0, v0, u1, v1;
    };
    // Pens at 0, 10 (kerning only narrows the measure) and 25; offsets and the
    // half pixel added; texture coordinates from the 64 x 32 pages.
    const Quad expected[3] = {
        {99.5f, 53.5f, 108.5f, 65.5f, 1 / 64.f, 2 / 32.f, 10 / 64.f, 14 / 32.f},
        {108.5f, 54.5f, 116.5f, 66.5f, 11 / 64.f, 2 / 32.f, 19 / 64.f, 14 / 32.f},
        {124.5f, 53.5f, 133.5f, 65.5f, 1 / 64.f, 2 / 32.f, 10 / 64.f, 14 / 32.f},
    };
    for (int q = 0; q < 3; ++q)
    {
        SCOPED_TRACE(q);
        const SVertex2D* c = &v[4 * q];
        const Quad& e = expected[q];
        // The corners go clockwise from the top left, the order in which the quad's vertices are
        // written.
        const float corners[4][4] = {{e.left, e.top, e.u0, e.v0},
                                     {e.right, e.top, e.u1, e.v0},
                                     {e.right, e.bottom, e.u1, e.v1},
                                     {e.left, e.bottom, e.u0, e.v1}};
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_FLOAT_EQ(c[k].x, corners[k][0]) << k;
            EXPECT_FLOAT_EQ(c[k].y, corners[k][1]) << k;
            EXPECT_FLOAT_EQ(c[k].u, corners[k][2]) << k;
            EXPECT_FLOAT_EQ(c[k].v, corners[k][3]) << k;
            // Red at full opacity, packed with alpha in the top byte.
            EXPECT_EQ(c[k].diffuse, 0xFFFF0000u);
        }
    }

    float width = 0, height = 0;
    const std::wstring text = L"AV A";
    mFont.MeasureText(text).Size(&width, &height);
    // 10 + 10 - 2 + 5 + 10 = 33. The drawn text is 2 wider, since the pair adjustment is not
    // applied to the pens.
    EXPECT_FLOAT_EQ(width, 33);
    EXPECT_FLOAT_EQ(height, 20);
}

TEST_F(BMFontDrawTest, GlyphsOfAPageWithoutImageAreLeftOut)
{
    // V names a page the file does not have: the load accepts it, drawing skips it.
    ASSERT_EQ(mFont.Parse(Replace(kFont, "xadvance=\"10\" page=\"1\"", "xadvance=\"10\" page=\"5\"")),
              LWResultEnum::Ok);
    std::vector<SVertex2D> v;
    // The two runs of page 0 are consecutive draws of one texture: the renderer merges them.
    EXPECT_EQ(Draw(L"AVA", v), (std::vector<std::string>{"drawindexed 3 0 4 0 8"}));
    ASSERT_EQ(v.size(), 8u);
    // V's advance still moves the pen although nothing is drawn for it: 100 + 10 + 10 - 0.5 =
    // 119.5.
    EXPECT_FLOAT_EQ(v[4].x, 119.5f); // the second A keeps its place after V
}

TEST_F(BMFontDrawTest, LongRunIsDrawnWholeInBatchesThatFit)
{
    ASSERT_EQ(mFont.Parse(kFont), LWResultEnum::Ok);
    const std::wstring text(4000, L'A');
    // With the primary vertex buffer free, and with it nearly full so that
    // the run goes to overflow buffers.
    for (uint32_t left : {0u, 100u})
    {
        SCOPED_TRACE(left);
        ASSERT_TRUE(mRender.BeginFrame());
        ASSERT_EQ(mRender.BeginScene(), LWResultEnum::Ok);
        if (left)
            render::test::FillPrimaryImageBuffer(mRender, left);
        {
            Graphics g(&mRender);
            g.SetFont(&mFont);
            EXPECT_EQ(mFont.DrawText(&g, nullptr, text, TextFormat{}, nullptr), LWResultEnum::Ok);
        }
        mRender.mCalls.clear();
        EXPECT_EQ(mRender.EndScene(), LWResultEnum::Ok);
        EXPECT_EQ(mRender.ExecuteCommands(), LWResultEnum::Ok);
        uint32_t draws = 0;
        // Two triangles per glyph, summed over all draws, so a glyph lost or repeated where
        // batches meet changes the total.
        EXPECT_EQ(render::test::IndexedTriangles(mRender.mCalls, &draws), 2u * 4000u);
        EXPECT_EQ(draws, left ? 2u : 1u); // two overflow buffers, else one run
    }
}

// A tiny font drawn on the device in green over blue: "IL", and the end of a
// run of thousands of glyphs.
TEST(BMFontPixelTest, GlyphsReachTheRenderTarget)
{
    ::test::TempFolder folder;
    folder.WorkIn();
    // Both texels are white and differ only in alpha. Whatever separates a glyph from its gaps in
    // the picture therefore comes from blending.
    constexpr uint32_t W = 0xFFFFFFFFu, o = 0x00FFFFFFu;
    // 8 x 4 page: I (2 x 4) at x 0, L (3 x 4) at x 4.
    const std::vector<uint32_t> page = {W, W, o, o, W, o, o, o, W, W, o, o, W, o, o, o,
                                        W, W, o, o, W, o, o, o, W, W, o, o, W, W, W, o};
    folder.Write("fonts/tiny_0.png", ::test::EncodePng(8, 4, page));
    folder.Write("fonts/tiny.fnt", R"(<font>
  <info face="Tiny" size="4" bold="0" italic="0" charset="" unicode="1" stretchH="100" smooth="0" aa="1" padding="0,0,0,0" spacing="0,0" outline="0"/>
  <common lineHeight="4" base="4" scaleW="8" scaleH="4" pages="1" packed="0" alphaChnl="0" redChnl="4" greenChnl="4" blueChnl="4"/>
  <pages><page id="0" file="tiny_0.png"/></pages>
  <chars>
    <char id="73" x="0" y="0" width="2" height="4" xoffset="0" yoffset="0" xadvance="3" page="0" chnl="15"/>
    <char id="76" x="4" y="0" width="3" height="4" xoffset="0" yoffset="0" xadvance="4" page="0" chnl="15"/>
  </chars>
</font>)");

    RenderDX9 render;
    ASSERT_EQ(::test::StartRender(render, 32, 32), LWResultEnum::Ok);
    std::unique_ptr<RenderTarget> target;
    ASSERT_EQ(render.CreateRenderTarget(16, 8, target, true), LWResultEnum::Ok);
    // The font is used through a raw pointer below, while the handle it came from stays in scope
    // to the end of the test.
    resource::ResourcePtr handle = resource::ResourceManager::Instance()->Get<BMFont>(L"fonts/tiny");
    BMFont* font = handle.As<BMFont>();
    // Set before Load, because loading also brings in the page images.
    font->SetRender(&render);
    ASSERT_EQ(font->Load(), LWResultEnum::Ok);

    struct Case
    {
        std::wstring text;
        float x;
        const char* picture;
        bool sprites; // every glyph lands whole on the target: drawn as point sprites
    };
    const std::wstring longRun = std::wstring(2999, L'I') + L"L"; // the last I and the L in the picture
    const Case cases[] = {
        {L"IL", 2,
         "........\n"
         ".##.#...\n"
         ".##.#...\n"
         ".##.#...\n"
         ".##.###.\n"
         "........\n",
         true},
        {longRun, 3 - 3 * 2999,
         "........\n"
         "#.#.....\n"
         "#.#.....\n"
         "#.#.....\n"
         "#.###...\n"
         "........\n",
         false},
    };
    for (const Case& c : cases)
    {
        // The text length is enough to name the case; the long run itself would flood the message.
        SCOPED_TRACE(c.text.size());
        {
            // The inner scope ends the graphics object before the target's surface is read.
            ASSERT_TRUE(render.BeginFrame());
            Graphics g(target.get());
            EXPECT_EQ(g.Clear(ClearTarget, Color(0, 0, 1, 1), 1.0f, 0), LWResultEnum::Ok);
            g.SetFont(font);
            g.SetColor(Color(0, 1, 0, 1));
            g.DrawText(c.text).Translate(c.x, 3);
        }
        const std::vector<uint32_t> pixels =
            ::test::ReadSurface(static_cast<TextureDX9*>(target->GetTexture())->GetSurface());
        ASSERT_EQ(pixels.size(), 16u * 8u);
        std::string picture;
        // Only a window is compared: x 1 to 8 and y 2 to 7, one pixel more than the glyph rows at
        // 3 to 6 above and below. A glyph that is a pixel too high or low thus shows up.
        for (int y = 2; y < 8; ++y)
        {
            for (int x = 1; x < 9; ++x)
            {
                // Alpha is masked off and the colour must match exactly. A pixel blended from both
                // colours, as a quad off the pixel grid could leave, becomes a question mark.
                const uint32_t rgb = pixels[y * 16 + x] & 0xFFFFFFu;
                picture += rgb == 0x00FF00u ? '#' : rgb == 0x0000FFu ? '.' : '?';
            }
            picture += '\n';
        }
        EXPECT_EQ(picture, c.picture);
        // The state still holds the vertex buffer of the last draw, and its format tells whether
        // point sprites or quads were used. The long run starts far left of the target, so it must
        // not take the sprite path.
        const Buffer* drawn = render.GetAppliedState().mVertexBuffer;
        EXPECT_EQ(drawn && drawn->GetFormatId() == SVertexSprite::FormatId, c.sprites);
    }
}
