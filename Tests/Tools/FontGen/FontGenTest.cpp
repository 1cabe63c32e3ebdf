/*
 * Runs the font generator as a shell command, checks its exit status and the files it leaves, then
 * loads one result through the renderer and counts the pixels it draws. The fixture gives each
 * test its own temporary folder. RunTool gets its arguments in the order face file, output folder,
 * font name, size, character ranges and, in some runs, page size.
 */
#include "Core/App/RenderInitParam.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/DX9/TextureDX9.h"
#include "Core/Render/DrawParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Resource/ResourceManager.h"
#include "Tests/Support/D3D9TestDevice.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestRender.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace render;

namespace
{
const std::string kTool = LW_BINARY_DIR "/FontGen";
const std::string kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Returns the status of std::system, 0 when the tool succeeds. Its error text is discarded, so the
// runs meant to fail do not clutter the test log.
int RunTool(const std::string& arguments)
{
    return std::system((kTool + " " + arguments + " 2>/dev/null").c_str());
}

class FontGenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip raised in SetUp keeps the test body from running, so a build without the tool
        // reports skipped tests, not failures.
        if (!std::filesystem::exists(kTool))
            GTEST_SKIP() << kTool << " is not built";
        mFolder.WorkIn();
    }

    ::test::TempFolder mFolder;
};
}

TEST_F(FontGenTest, SameInputsGiveTheSameBytes)
{
    ASSERT_EQ(RunTool(kFace + " " + mFolder / "a" + " gen 16 32-126,233 128"), 0);
    ASSERT_EQ(RunTool(kFace + " " + mFolder / "b" + " gen 16 32-126,233 128"), 0);
    // The glyphs overflow one 128 x 128 page into a second.
    for (const char* file : {"gen.fnt", "gen_0.png", "gen_1.png"})
    {
        // Two empty reads would compare equal, so the first is checked for content.
        const std::string first = mFolder.Read(std::string("a/") + file);
        EXPECT_FALSE(first.empty()) << file;
        EXPECT_EQ(first, mFolder.Read(std::string("b/") + file)) << file;
    }
    EXPECT_NE(mFolder.Read("a/gen.fnt").find("pages=\"2\""), std::string::npos);
    EXPECT_FALSE(mFolder.Exists("a/gen_2.png"));
}

TEST_F(FontGenTest, BadArgumentsWriteNothing)
{
    const std::string out = " " + mFolder / "bad" + " gen ";
    EXPECT_NE(RunTool(kFace + out + "16 z-9"), 0);
    EXPECT_NE(RunTool(kFace + out + "16 126-32"), 0);
    EXPECT_NE(RunTool(kFace + out + "1 32-126"), 0);
    EXPECT_NE(RunTool(mFolder / "missing.ttf" + out + "16 32-126"), 0);
    EXPECT_NE(RunTool(kFace + out + "64 32-126 16"), 0); // a glyph larger than the page
    // The five runs share one folder and font name, so this one check covers them all.
    EXPECT_FALSE(mFolder.Exists("bad/gen.fnt"));
}

// What the tool writes loads as a font and draws on the device.
TEST_F(FontGenTest, GeneratedFontLoadsMeasuresAndDraws)
{
    ASSERT_EQ(RunTool(kFace + " " + mFolder / "fonts" + " gen 16 32-126 256"), 0);
    RenderDX9 render;
    ASSERT_EQ(::test::StartRender(render, 32, 32), LWResultEnum::Ok);
    std::unique_ptr<RenderTarget> target;
    ASSERT_EQ(render.CreateRenderTarget(64, 32, target, true), LWResultEnum::Ok);
    {
        resource::ResourcePtr handle = resource::ResourceManager::Instance()->Get<BMFont>(L"fonts/gen");
        BMFont* font = handle.As<BMFont>();
        font->SetRender(&render);
        ASSERT_EQ(font->Load(), LWResultEnum::Ok);
        EXPECT_FLOAT_EQ(font->GetLineHeight(), 16);
        EXPECT_TRUE(font->HasGlyph(L'~'));
        // 233 lies outside 32-126, whose last character, 126, is the tilde.
        EXPECT_FALSE(font->HasGlyph(L'\xE9'));
        EXPECT_GT(font->GetBase(), 8);
        EXPECT_LT(font->GetBase(), 16);

        const std::wstring text = L"Hi";
        float width = 0, height = 0;
        font->MeasureText(text).Size(&width, &height);
        EXPECT_GT(width, 12);
        // 32 is also the width of the box used for the pixel count below.
        EXPECT_LT(width, 32);
        EXPECT_FLOAT_EQ(height, 16);

        ASSERT_TRUE(render.BeginFrame());
        Graphics g(target.get());
        EXPECT_EQ(g.Clear(ClearTarget, Color(0, 0, 0, 1), 1.0f, 0), LWResultEnum::Ok);
        g.SetFont(font);
        g.SetColor(Color(1, 1, 1, 1));
        g.DrawText(text).Translate(4, 4);
    }
    const std::vector<uint32_t> pixels =
        ::test::ReadSurface(static_cast<TextureDX9*>(target->GetTexture())->GetSurface());
    ASSERT_EQ(pixels.size(), 64u * 32u);
    // White only inside the text's box.
    int lit = 0, outside = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
        {
            // The text is white on black, so one channel is enough; the threshold leaves out faint
            // edge pixels.
            const bool white = (pixels[y * 64 + x] & 0xFFu) > 0x80u;
            // The box starts at the translation (4, 4) and covers x 4 to 35 and y 4 to 19, one
            // 16-pixel line.
            const bool inBox = x >= 4 && x < 4 + 32 && y >= 4 && y < 4 + 16;
            (inBox ? lit : outside) += white;
        }
    EXPECT_GT(lit, 20);
    EXPECT_EQ(outside, 0);
}
