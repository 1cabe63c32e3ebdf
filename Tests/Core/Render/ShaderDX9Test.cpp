/*
 * Runs the Direct3D 9 shader path on a 32 by 32 test renderer with strict validation on. Source
 * text goes through CreateShaderImpl into a ShaderImpl, which a Shader or ShaderTextured takes
 * over and binds to its constants in InitVariables; LoadShader starts from a folder with VS.hlsl
 * and PS.hlsl instead and hands out shared handles. The fixture gives each test a new renderer and
 * an emptied log, so the log counts belong to that test.
 */
#include "Tests/Support/LogCapture.h"

#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/Shader.h"
#include "Core/Render/Shaders/DX9/ShaderImplDX9.h"
#include "Core/Resource/ResourcePtr.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestRender.h"

#include <gtest/gtest.h>

namespace render::test
{
using ::test::LogCapture;
namespace
{
// A geometry pair whose vertex program has no "Proj" constant, as when the
// compiler drops one that is never read.
const char kVertexWithoutProj[] = R"(
struct VS_INPUT { float3 pos : POSITION; float4 color : COLOR0; };
struct VS_OUTPUT { float4 Pos : POSITION; float4 Color : COLOR0; };
VS_OUTPUT vertex_shader(VS_INPUT In)
{
    VS_OUTPUT Out;
    Out.Pos = float4(In.pos, 1);
    Out.Color = In.color;
    return Out;
}
)";

class ShaderDX9Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        d3d9::D3D9SetStrictValidation(true);
        ASSERT_EQ(::test::StartRender(mRender, 32, 32), LWResultEnum::Ok);
        // Comes after StartRender, so that start-up messages do not count in the tests' record
        // numbers.
        LogCapture::Clear();
    }
    // The switch is global and outlives mRender, so it is reset here for the tests that follow.
    void TearDown() override { d3d9::D3D9SetStrictValidation(false); }

    RenderDX9 mRender;
};

TEST_F(ShaderDX9Test, CompileErrorIsLoggedAsABlock)
{
    std::unique_ptr<ShaderImpl> impl;
    // The vertex source breaks off inside its parameter list, while the pixel source is one that
    // compiles in the other tests.
    EXPECT_EQ(mRender.CreateShaderImpl("float4 vertex_shader( : POSITION {", gPixelShaderGeomText, impl),
              LWResultEnum::Error);
    EXPECT_EQ(impl, nullptr);
    ASSERT_EQ(LogCapture::HtmlRecords().size(), 1u);
    const std::wstring& record = LogCapture::HtmlRecords()[0];
    // With a start position of 0, rfind can match at index 0 alone, which makes this a "starts
    // with" check.
    EXPECT_EQ(record.rfind(L"<div class=\"block\">", 0), 0u) << record;
    // Longer than the bare wrapper means the block carries some text, whatever its wording.
    EXPECT_GT(record.size(), std::wstring(L"<div class=\"block\">\n</div>").size());
}

TEST_F(ShaderDX9Test, ConstantRemovedByTheCompilerIsSkipped)
{
    std::unique_ptr<ShaderImpl> impl;
    ASSERT_EQ(mRender.CreateShaderImpl(kVertexWithoutProj, gPixelShaderGeomText, impl), LWResultEnum::Ok);
    Shader shader(&mRender, std::move(impl));
    ASSERT_EQ(shader.InitVariables(), LWResultEnum::Ok);
    EXPECT_EQ(LogCapture::Records(),
              std::vector<std::wstring>{L"Shader constant 'Proj' is not used by the compiled program; its values are "
                                        L"ignored\n"});
    // The values go to a constant that the program lacks; the draws below must still succeed.
    shader.SetProjection(&mRender.GetProjection());

    for (int frame = 0; frame < 2; ++frame)
    {
        ASSERT_TRUE(mRender.BeginFrame());
        ASSERT_EQ(mRender.BeginScene(), LWResultEnum::Ok);
        SVertexGeom* v = nullptr;
        BufferLocation<VertexBuffer<SVertexGeom>> at;
        ASSERT_EQ(mRender.GetVertexCache<SVertexGeom>()->Allocate(3, &v, at), LWResultEnum::Ok);
        v[0] = {0, 0, 0, 0xFFFFFFFFu};
        v[1] = {1, 0, 0, 0xFFFFFFFFu};
        v[2] = {0, 1, 0, 0xFFFFFFFFu};
        RenderState state;
        state.mShader = shader.GetImpl();
        state.mVertexBuffer = at.mBuffer->GetBuffer();
        mRender.SetState(state);
        // The count is in primitives: one triangle takes the three vertices written from at.mStart
        // on.
        ASSERT_EQ(mRender.Draw(PrimitiveTriangleList, at.mStart, 1), LWResultEnum::Ok);
        ASSERT_EQ(mRender.EndScene(), LWResultEnum::Ok);
        ASSERT_EQ(mRender.Present(), LWResultEnum::Ok);
        EXPECT_EQ(mRender.ExecuteCommands(), LWResultEnum::Ok) << frame;
    }
    EXPECT_EQ(LogCapture::Records().size(), 1u); // warned once, at load
}

TEST_F(ShaderDX9Test, TexturedShaderNeedsItsSampler)
{
    std::unique_ptr<ShaderImpl> impl;
    ASSERT_EQ(mRender.CreateShaderImpl(gVertexShaderGeomText, gPixelShaderGeomText, impl), LWResultEnum::Ok);
    ShaderTextured textured(&mRender, std::move(impl));
    // The same sources compile, but the pixel program has no sampler. That is an error here,
    // whereas a dropped constant is merely logged.
    EXPECT_EQ(textured.InitVariables(), LWResultEnum::Error);
}

TEST_F(ShaderDX9Test, LoadShaderCompilesAFolderOnceAndShares)
{
    ::test::TempFolder folder;
    folder.WorkIn();
    folder.Write("fx/glow/VS.hlsl", gVertexShaderTexturedMultText);
    folder.Write("fx/glow/PS.hlsl", gPixelShaderTexturedMultText);
    folder.Write("fx/broken/VS.hlsl", gVertexShaderTexturedMultText); // no PS.hlsl

    resource::ResourcePtr first, second;
    ASSERT_EQ(mRender.LoadShader<ShaderTextured>(L"fx/glow/", first), LWResultEnum::Ok);
    ASSERT_EQ(mRender.LoadShader<ShaderTextured>(L"fx/glow/", second), LWResultEnum::Ok);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_TRUE(first.As<ShaderTextured>()->IsLoaded());
    // One count each for first and second; the manager adds none of its own.
    EXPECT_EQ(first.UseCount(), 2);

    resource::ResourcePtr kept = first;
    EXPECT_EQ(mRender.LoadShader<ShaderTextured>(L"fx/broken/", kept), LWResultEnum::Error);
    EXPECT_EQ(kept.Get(), first.Get()); // the caller keeps its previous handle
}
}
}
