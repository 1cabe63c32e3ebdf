// The enemy shader on a real device (llvmpipe), compiled from the game's own
// program files.

#include "Core/File/FileManager.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/DX9/TextureDX9.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Resource/ResourceManager.h"
#include "Game/App/TMobShader.h"
#include "Tests/Support/D3D9TestDevice.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestRender.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zv::test
{
namespace
{
// Reads in binary so that the copy has the same bytes as the source. A file that cannot be opened
// gives an empty string and no error here.
std::string ReadSource(const std::string& relative)
{
    std::ifstream in(std::string(LW_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Compares two colours one 8-bit channel at a time and allows a difference of up to 3 in each,
// which leaves room for rounding on the device. For example, 0x80 matches 0x83 but not 0x84.
bool Near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 3)
            return false;
    return true;
}

class MobShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A file manager left by an earlier test is dropped before the working folder changes, so
        // this test does not go on with its mounts.
        delete file::FileManager::Existing();
        mFolder.WorkIn();
        for (const char* name : {"VS.hlsl", "PS.hlsl"})
            mFolder.Write(std::string("pz/Shaders/MobShader/DX/") + name,
                          ReadSource(std::string("Content/pz/Shaders/MobShader/DX/") + name));
        ASSERT_EQ(::test::StartRender(mRender, 64, 48), LWResultEnum::Ok);
        ASSERT_EQ(mRender.CreateRenderTarget(16, 16, mTarget, true), LWResultEnum::Ok);
        ASSERT_EQ(mRender.CreateRenderTarget(4, 4, mSprite, true), LWResultEnum::Ok);
        render::Graphics sprite(mSprite.get());
        // The sprite is one flat colour, about 0x80FFFF, so any pixel inside it serves for the
        // comparison. Its red differs from its green and blue, which shows whether a tint
        // multiplies the sprite or replaces it.
        ASSERT_EQ(sprite.Clear(render::ClearTarget, render::Color(0.5f, 1.0f, 1.0f, 1.0f), 1.0f, 0), LWResultEnum::Ok);
    }
    void TearDown() override
    {
        // The shader handle and both targets are let go while the renderer that made them still
        // exists.
        mShader.Release();
        mSprite.reset();
        mTarget.reset();
        delete file::FileManager::Existing();
    }

    // The middle pixel of the sprite drawn with the shader and this color2.
    uint32_t DrawTinted(const math::Point4& color2)
    {
        auto* shader = mShader.As<TMobShader>();
        shader->getColor2()->Set(color2);
        {
            // The block destroys the graphics object before the surface is read back.
            render::Graphics g(mTarget.get());
            EXPECT_EQ(g.Clear(render::ClearTarget, render::Color(0, 0, 0, 1), 1.0f, 0), LWResultEnum::Ok);
            g.SetShader(shader);
            g.DrawImage(mSprite.get()).Translate(6, 6);
        }
        auto pixels = ::test::ReadSurface(static_cast<render::TextureDX9*>(mTarget->GetTexture())->GetSurface());
        // The 4 by 4 sprite drawn at 6, 6 covers pixels 6 to 9 both ways, so row 8, column 8 lies
        // inside it. With 16 pixels to a row that is index 136.
        return pixels[8 * 16 + 8];
    }

    ::test::TempFolder mFolder;
    // Declared before the targets and the shader handle, and therefore destroyed after them.
    render::RenderDX9 mRender;
    std::unique_ptr<render::RenderTarget> mTarget;
    std::unique_ptr<render::RenderTarget> mSprite;
    resource::ResourcePtr mShader;
};

TEST_F(MobShaderTest, Color2TintsTheSpriteByItsStrength)
{
    ASSERT_EQ(mRender.LoadShader<TMobShader>(TMobShader::kFolder, mShader), LWResultEnum::Ok);
    // Checked once here, because DrawTinted uses the parameter without a test for null.
    ASSERT_NE(mShader.As<TMobShader>()->getColor2(), nullptr);
    struct Case
    {
        math::Point4 color2;
        uint32_t expected;
    };
    // The expected values follow from blending the sprite with the sprite multiplied by the
    // colour, using the fourth number as the share. In the last row the product is 0.5, 0.5, 0,
    // and halfway from 0.5, 1, 1 lies 0.5, 0.75, 0.5, which is 80BF80.
    const Case cases[] = {
        {{0, 0, 0, 0}, 0xFF80FFFFu},       // no strength: the sprite as drawn
        {{1, 0, 0, 1}, 0xFF800000u},       // full red tint
        {{1, 0.5f, 0, 0.5f}, 0xFF80BF80u}, // half way to the tinted colour
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.expected));
        const uint32_t pixel = DrawTinted(c.color2);
        EXPECT_TRUE(Near(pixel, c.expected)) << std::hex << pixel;
    }
}

TEST_F(MobShaderTest, TheLastHandleFreesTheShaderFromItsOwnRegistry)
{
    resource::ResourceManager& resources = *resource::ResourceManager::Instance();
    ASSERT_EQ(mRender.LoadShader<TMobShader>(TMobShader::kFolder, mShader), LWResultEnum::Ok);
    resource::ResourcePtr second;
    ASSERT_EQ(mRender.LoadShader<TMobShader>(TMobShader::kFolder, second), LWResultEnum::Ok);
    EXPECT_EQ(second.Get(), mShader.Get());
    // The second load hands out the shader already registered, so two handles share one entry.
    EXPECT_EQ(resources.GetMap<TMobShader>().size(), 1u);
    // Releasing one handle must not free the shader yet; the entry goes with the second release.
    second.Release();
    mShader.Release();
    EXPECT_TRUE(resources.GetMap<TMobShader>().empty());
    // Registries are kept by type, and nothing may be left under the textured shader's type
    // either.
    EXPECT_TRUE(resources.GetMap<render::ShaderTextured>().empty());
}
}
}
