// One program compiled from HLSL through D3DXCompileShader, as the renderer
// compiles each of its programs at start-up: a built-in vertex and pixel
// program, and a text the front end refuses.

#include "Platform/D3D9/D3DX9.h"
#include "Tests/Platform/D3D9/BuiltinShaderTexts.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
// `expected` is the exact result the compile must give, so a refusal can be timed as a valid
// outcome just as a success can.
void CompileEach(benchmark::State& state, const char* text, const char* entry, const char* profile,
                 HRESULT expected)
{
    for (auto _ : state)
    {
        ID3DXBuffer* code = nullptr;
        ID3DXBuffer* messages = nullptr;
        const HRESULT hr = D3DXCompileShader(text, static_cast<UINT>(std::strlen(text)), nullptr, nullptr, entry,
                                             profile, 0, &code, &messages, nullptr);
        // The two buffers are tested separately because a successful compile may still carry
        // warnings and a failed one usually has messages without code. Releasing them in each
        // iteration keeps memory from growing with the iteration count.
        if (code)
            code->Release();
        if (messages)
            messages->Release();
        if (hr != expected)
        {
            state.SkipWithError("unexpected compile result");
            return;
        }
    }
}

void BM_CompileBuiltinVertexProgram(benchmark::State& state)
{
    CompileEach(state, test::kVertexShaderTexturedMultText, "vertex_shader", "vs_1_1", D3D_OK);
}

void BM_CompileBuiltinPixelProgram(benchmark::State& state)
{
    CompileEach(state, test::kPixelShaderTexturedMultText, "pixel_shader", "ps_2_0", D3D_OK);
}

void BM_CompileUndeclaredIdentifier(benchmark::State& state)
{
    // The syntax is valid and `missing` is declared nowhere, so the refusal comes from looking up
    // the name, not from parsing.
    CompileEach(state, "float4 pixel_shader() : COLOR0 { return missing; }", "pixel_shader", "ps_2_0",
                D3DXERR_INVALIDDATA);
}
}

BENCHMARK(BM_CompileBuiltinVertexProgram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileBuiltinPixelProgram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileUndeclaredIdentifier)->Unit(benchmark::kMillisecond);
