// HLSL text given to the shader compiler as the renderer gives it: through
// D3DXCompileShader with a profile and entry point the first byte picks, the
// rest is the text. Compiled programs are also read back as blobs.

#include "Platform/D3D9/D3DX9.h"
#include "Platform/D3D9/ShaderBlob.h"

#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const struct
    {
        const char* profile;
        const char* entry;
    } kTargets[] = {{"vs_1_1", "vertex_shader"}, {"ps_2_0", "pixel_shader"}, {"vs_1_1", "main"}, {"ps_2_0", "main"}};
    if (size < 1)
        return 0;
    const auto& target = kTargets[data[0] % std::size(kTargets)];
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* messages = nullptr;
    ID3DXConstantTable* constants = nullptr;
    (void)D3DXCompileShader(reinterpret_cast<const char*>(data + 1), static_cast<UINT>(size - 1), nullptr, nullptr,
                            target.entry, target.profile, 0, &code, &messages, &constants); // any result is fine
    if (code)
    {
        d3d9::ShaderBlob blob;
        if (!d3d9::DeserializeShaderBlob(code->GetBufferPointer(), code->GetBufferSize(), blob))
            __builtin_trap(); // the compiler's own output must read back
        code->Release();
    }
    if (messages)
        messages->Release();
    if (constants)
        constants->Release();
    return 0;
}
