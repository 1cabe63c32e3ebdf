// The device's state setters, what they send to OpenGL before a draw, and
// the draws.
//
// Sections: helpers; states; sending state to OpenGL before a draw, and the
// draws.

#include "Platform/D3D9/D3D9Device.h"

#include "Platform/D3D9/D3D9VertexLayout.h"
#include "Platform/D3D9/GL.h"

#include <algorithm>
#include <cstring>

namespace d3d9
{
namespace
{
// Turns a Direct3D blend factor into OpenGL's. A value outside the list gives GL_ONE, so a stored
// state that means nothing here still yields an enum glBlendFuncSeparate accepts.
GLenum BlendFactor(DWORD blend)
{
    switch (blend)
    {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
    }
}

// D3DBLENDOP_ADD has no case of its own and takes the default, as does a value that is not a blend
// operation.
GLenum BlendEquation(DWORD op)
{
    switch (op)
    {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// D3DCMP_ALWAYS falls to the default, so an unknown comparison lets fragments pass instead of
// hiding them.
GLenum CompareFunction(DWORD function)
{
    switch (function)
    {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// Used for both the U and the V direction. Wrap has no case of its own: it takes the default,
// together with modes that are not listed.
GLenum AddressMode(DWORD mode)
{
    switch (mode)
    {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

// OpenGL folds Direct3D's separate minification and mip filters into one enum. Linear min with
// point mip gives GL_LINEAR_MIPMAP_NEAREST; a mip filter of none gives plain GL_LINEAR or
// GL_NEAREST, which never leaves the base level. Anisotropic counts as linear here, and
// ApplySamplers sets its degree separately.
GLenum MinificationFilter(DWORD min, DWORD mip)
{
    const bool linear = min == D3DTEXF_LINEAR || min == D3DTEXF_ANISOTROPIC;
    switch (mip)
    {
    case D3DTEXF_POINT: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case D3DTEXF_LINEAR:
    case D3DTEXF_ANISOTROPIC: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    default: return linear ? GL_LINEAR : GL_NEAREST;
    }
}

// GL_INVALID_ENUM is not a primitive mode and serves as the failure value; both draw calls test
// for it before doing anything else.
GLenum PrimitiveMode(D3DPRIMITIVETYPE type)
{
    switch (type)
    {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_INVALID_ENUM;
    }
}

// Vertices (or indices) that primitiveCount primitives of the type take.
UINT ElementCount(D3DPRIMITIVETYPE type, UINT primitiveCount)
{
    // The default covers triangle strips and fans, where 2 triangles take 4 vertices; a list needs
    // 6 for the same 2. Unknown types never get this far, as both draws refuse them through
    // PrimitiveMode first. The draws also return early on zero primitives, for which strips and
    // fans would still give 1 or 2 vertices here.
    switch (type)
    {
    case D3DPT_POINTLIST: return primitiveCount;
    case D3DPT_LINELIST: return primitiveCount * 2;
    case D3DPT_LINESTRIP: return primitiveCount + 1;
    case D3DPT_TRIANGLELIST: return primitiveCount * 3;
    default: return primitiveCount + 2;
    }
}

// Doubles as the bounds check for mRenderStates: the setter and the getter index that array with
// the caller's number, so a state listed here must be below the array's 256 entries.
// Fixed-function states such as D3DRS_LIGHTING are accepted and can be read back, though
// ApplyRasterState sends nothing for them.
bool IsKnownRenderState(DWORD state)
{
    switch (state)
    {
    case D3DRS_ZENABLE:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_CULLMODE:
    case D3DRS_ZFUNC:
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_LIGHTING:
    case D3DRS_COLORVERTEX:
    case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_SPECULARMATERIALSOURCE:
    case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_POINTSIZE:
    case D3DRS_POINTSPRITEENABLE:
    case D3DRS_COLORWRITEENABLE:
    case D3DRS_BLENDOP:
    case D3DRS_SCISSORTESTENABLE:
    case D3DRS_SEPARATEALPHABLENDENABLE:
    case D3DRS_SRCBLENDALPHA:
    case D3DRS_DESTBLENDALPHA:
    case D3DRS_BLENDOPALPHA: return true;
    default: return false;
    }
}

// Copies float4 registers into (write) or out of a register file of `size`
// registers; a range outside the file is refused.
HRESULT CopyRegisters(float* file, UINT size, UINT start, float* data, UINT count, bool write)
{
    // Comparing count with size - start, after start is known not to exceed size, avoids the wrap
    // that start + count could have. In a file of 256 registers, start 250 allows at most 6; start
    // 256 passes only with a count of 0. Null data is refused even then.
    if (!data || start > size || count > size - start)
        return D3DERR_INVALIDCALL;
    // A register is four floats, so register 3 begins at float 12.
    float* registers = file + size_t(start) * 4;
    const size_t bytes = size_t(count) * 4 * sizeof(float);
    if (write)
        std::memcpy(registers, data, bytes);
    else
        std::memcpy(data, registers, bytes);
    return D3D_OK;
}
}

// ---------------------------------------------------------------------------
// States

HRESULT D3D9Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (!IsKnownRenderState(state))
        return D3DERR_INVALIDCALL;
    // An unchanged value leaves the dirty flags alone, so repeated setting costs no OpenGL calls
    // at the next draw.
    if (mRenderStates[state] == value)
        return D3D_OK;
    mRenderStates[state] = value;
    // The scissor test is sent by ApplyScissor and has its own flag; the other states share the
    // raster flag. A new state that some other Apply method reads needs its flag raised here, or
    // draws keep the old value.
    if (state == D3DRS_SCISSORTESTENABLE)
        mScissorDirty = true;
    else
        mRasterDirty = true;
    return D3D_OK;
}

HRESULT D3D9Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (!IsKnownRenderState(state) || !value)
        return D3DERR_INVALIDCALL;
    *value = mRenderStates[state];
    return D3D_OK;
}

HRESULT D3D9Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    // The type indexes the row directly and Direct3D's types start at 1, so slot 0 stays unused
    // and 6 is the highest type accepted.
    if (stage >= kStageCount || type < D3DTSS_COLOROP || type >= kStageStateCount)
        return D3DERR_INVALIDCALL;
    mStageStates[stage][type] = value;
    return D3D_OK;
}

HRESULT D3D9Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    // Types index the row directly, from D3DSAMP_ADDRESSU at 1 to D3DSAMP_MAXANISOTROPY at 10; the
    // bound keeps later types from writing into the next sampler's row.
    if (sampler >= D3D9_SAMPLER_STAGES || type < D3DSAMP_ADDRESSU || type >= kSamplerStateCount)
        return D3DERR_INVALIDCALL;
    if (mSamplerStates[sampler][type] != value)
    {
        mSamplerStates[sampler][type] = value;
        // One bit per sampler, so that ApplySamplers resends only the samplers that changed.
        mSamplersDirty |= 1u << sampler;
    }
    return D3D_OK;
}

HRESULT D3D9Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    if (sampler >= D3D9_SAMPLER_STAGES || type < D3DSAMP_ADDRESSU || type >= kSamplerStateCount || !value)
        return D3DERR_INVALIDCALL;
    *value = mSamplerStates[sampler][type];
    return D3D_OK;
}

HRESULT D3D9Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    if (stage >= D3D9_SAMPLER_STAGES)
        return D3DERR_INVALIDCALL;
    // Every texture this layer makes is a 2D texture.
    D3D9Texture* bound = static_cast<D3D9Texture*>(texture);
    // A null texture is allowed and unbinds the stage. One made by another device is refused,
    // because its OpenGL name belongs to that device's context.
    if (bound && bound->Device() != this)
        return D3DERR_INVALIDCALL;
    if (mBoundTextures[stage] != bound)
    {
        BindObject(mBoundTextures[stage], bound);
        mTexturesDirty |= 1u << stage;
    }
    return D3D_OK;
}

HRESULT D3D9Device::SetFVF(DWORD fvf)
{
    // Decoding goes into a local, so a code that cannot be decoded leaves the current format and
    // layout untouched. Zero is accepted without decoding and leaves an empty layout; PrepareDraw
    // refuses to draw until a real format is set.
    VertexLayout layout;
    if (fvf != 0 && !DecodeFVF(fvf, layout))
        return D3DERR_INVALIDCALL;
    if (mFVF != fvf)
    {
        mFVF = fvf;
        mLayout = layout;
        // The attribute pointers come from the layout, and so does the stride while the stream's
        // own is 0.
        mInputDirty = true;
    }
    return D3D_OK;
}

HRESULT D3D9Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offsetInBytes, UINT stride)
{
    // Vertices come from a single stream, so any other stream number is refused, even with a null
    // buffer.
    if (stream != 0)
        return D3DERR_INVALIDCALL;
    D3D9VertexBuffer* bound = static_cast<D3D9VertexBuffer*>(buffer);
    if (bound && bound->Device() != this)
        return D3DERR_INVALIDCALL;
    // Offset and stride are part of the comparison because they are baked into the attribute
    // pointers: the same buffer at another offset needs them sent again. A stride of 0 is stored
    // as it is, and StreamStride then takes the layout's.
    if (mStream != bound || mStreamOffset != offsetInBytes || mStreamStride != stride)
    {
        BindObject(mStream, bound);
        mStreamOffset = offsetInBytes;
        mStreamStride = stride;
        mInputDirty = true;
    }
    return D3D_OK;
}

HRESULT D3D9Device::SetIndices(IDirect3DIndexBuffer9* buffer)
{
    D3D9IndexBuffer* bound = static_cast<D3D9IndexBuffer*>(buffer);
    if (bound && bound->Device() != this)
        return D3DERR_INVALIDCALL;
    if (mIndices != bound)
    {
        BindObject(mIndices, bound);
        // The element buffer is bound along with the vertex attributes in ApplyVertexInput, so
        // both share one flag.
        mInputDirty = true;
    }
    return D3D_OK;
}

HRESULT D3D9Device::SetVertexShader(IDirect3DVertexShader9* shader)
{
    D3D9VertexShader* bound = static_cast<D3D9VertexShader*>(shader);
    if (bound && bound->Device() != this)
        return D3DERR_INVALIDCALL;
    // No dirty flag is needed: UseProgram compares the bound shaders with those of the current
    // program at every draw.
    BindObject(mVertexShader, bound);
    return D3D_OK;
}

HRESULT D3D9Device::SetPixelShader(IDirect3DPixelShader9* shader)
{
    D3D9PixelShader* bound = static_cast<D3D9PixelShader*>(shader);
    if (bound && bound->Device() != this)
        return D3DERR_INVALIDCALL;
    // As with the vertex shader, the change is noticed by UseProgram's key comparison.
    BindObject(mPixelShader, bound);
    return D3D_OK;
}

HRESULT D3D9Device::SetVertexShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount)
{
    // The cast only lets reading and writing share one helper; with write set, CopyRegisters does
    // not modify data.
    const HRESULT result = CopyRegisters(mVertexConstants, D3D9_VERTEX_SHADER_CONSTANTS, startRegister,
                                         const_cast<float*>(data), vector4fCount, true);
    // The version tells each linked program that its copy of the constants is out of date. It
    // moves even when the new values equal the old, but not when the call was refused.
    if (SUCCEEDED(result))
        ++mVertexConstantsVersion;
    return result;
}

HRESULT D3D9Device::GetVertexShaderConstantF(UINT startRegister, float* data, UINT vector4fCount)
{
    return CopyRegisters(mVertexConstants, D3D9_VERTEX_SHADER_CONSTANTS, startRegister, data, vector4fCount, false);
}

HRESULT D3D9Device::SetPixelShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount)
{
    const HRESULT result = CopyRegisters(mPixelConstants, D3D9_PIXEL_SHADER_CONSTANTS, startRegister,
                                         const_cast<float*>(data), vector4fCount, true);
    // Counted apart from the vertex constants, so that changing one stage's registers does not
    // resend the other's.
    if (SUCCEEDED(result))
        ++mPixelConstantsVersion;
    return result;
}

HRESULT D3D9Device::GetPixelShaderConstantF(UINT startRegister, float* data, UINT vector4fCount)
{
    return CopyRegisters(mPixelConstants, D3D9_PIXEL_SHADER_CONSTANTS, startRegister, data, vector4fCount, false);
}

// ---------------------------------------------------------------------------
// Sending state to OpenGL before a draw

void D3D9Device::ApplyTarget()
{
    if (!mTargetDirty)
        return;
    // A null mTarget means the back buffer. A render target is handed the back buffer when asked
    // for its framebuffer, and ApplyRasterState tests depth on it only when it is no larger than
    // that buffer.
    const unsigned framebuffer = mTarget ? mTarget->Framebuffer(&mBackBuffer) : mBackBuffer.Framebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // glViewport wants the lowest OpenGL row, while Y counts from the top. On a bottom-first
    // target 480 rows high, a viewport with Y 0 and Height 100 starts at row 380.
    glViewport(GLint(mViewport.X), TargetRow(LONG(mViewport.Y), LONG(mViewport.Y + mViewport.Height)),
        GLsizei(mViewport.Width), GLsizei(mViewport.Height));
    glDepthRange(mViewport.MinZ, mViewport.MaxZ);
    // Sprite coordinates start at the picture's top row, which is OpenGL's
    // last row unless the target is top-first.
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, TargetTopFirst() ? GL_LOWER_LEFT : GL_UPPER_LEFT);
    mTargetDirty = false;
    mRasterDirty = true;  // depth testing depends on the target having depth
}

void D3D9Device::ApplyRasterState()
{
    if (!mRasterDirty)
        return;
    const DWORD* rs = mRenderStates;
    if (rs[D3DRS_ALPHABLENDENABLE])
    {
        glEnable(GL_BLEND);
        // Without separate alpha blending, the alpha channel takes the colour factors and
        // operation; the alpha states keep their stored values but have no effect.
        const bool separate = rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
        glBlendFuncSeparate(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]),
            BlendFactor(separate ? rs[D3DRS_SRCBLENDALPHA] : rs[D3DRS_SRCBLEND]),
            BlendFactor(separate ? rs[D3DRS_DESTBLENDALPHA] : rs[D3DRS_DESTBLEND]));
        glBlendEquationSeparate(
            BlendEquation(rs[D3DRS_BLENDOP]), BlendEquation(separate ? rs[D3DRS_BLENDOPALPHA] : rs[D3DRS_BLENDOP]));
    }
    else
    {
        glDisable(GL_BLEND);
    }
    // y is flipped into top-first framebuffers, so Direct3D's clockwise
    // triangles arrive counter-clockwise there.
    if (rs[D3DRS_CULLMODE] == D3DCULL_NONE)
    {
        glDisable(GL_CULL_FACE);
    }
    else
    {
        glEnable(GL_CULL_FACE);
        // Front is set to mean clockwise as Direct3D sees it, whichever way the target is stored.
        // D3DCULL_CW therefore drops GL_FRONT on either kind of target, and the other culling mode
        // drops GL_BACK.
        glFrontFace(TargetTopFirst() ? GL_CCW : GL_CW);
        glCullFace(rs[D3DRS_CULLMODE] == D3DCULL_CW ? GL_FRONT : GL_BACK);
    }
    // Depth needs three things: the state switched on, a device created with a depth buffer, and a
    // target that fits within the back buffer in both directions. With a 1024x768 back buffer, a
    // 512x512 target can be depth tested, but a 1024x1024 one is drawn without.
    const bool depth = rs[D3DRS_ZENABLE] != D3DZB_FALSE && mParams.EnableAutoDepthStencil &&
        (!mTarget || (mTarget->Width() <= mBackBuffer.Width() && mTarget->Height() <= mBackBuffer.Height()));
    if (depth)
    {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(CompareFunction(rs[D3DRS_ZFUNC]));
    }
    else
    {
        glDisable(GL_DEPTH_TEST);
    }
    // Sent even when the depth test is off; OpenGL writes no depth then, whatever the mask says.
    glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    const DWORD write = rs[D3DRS_COLORWRITEENABLE];
    // Direct3D's write mask has red, green, blue and alpha in bits 0 to 3, so a value of 7 writes
    // colour and leaves the target's alpha alone.
    glColorMask((write & 1) != 0, (write & 2) != 0, (write & 4) != 0, (write & 8) != 0);
    mRasterDirty = false;
}

void D3D9Device::ApplyScissor()
{
    if (!mScissorDirty)
        return;
    if (mRenderStates[D3DRS_SCISSORTESTENABLE])
    {
        // Left and top are clamped first because they become the lower limits for right and
        // bottom. Width and height thus cannot go negative, which glScissor would reject, leaving
        // the old rectangle in force. On a 640 wide target, left 700 and right 800 both become
        // 640: an empty rectangle that draws nothing.
        const LONG left = std::clamp<LONG>(mScissor.left, 0, LONG(TargetWidth()));
        const LONG top = std::clamp<LONG>(mScissor.top, 0, LONG(TargetHeight()));
        const LONG right = std::clamp<LONG>(mScissor.right, left, LONG(TargetWidth()));
        const LONG bottom = std::clamp<LONG>(mScissor.bottom, top, LONG(TargetHeight()));
        glEnable(GL_SCISSOR_TEST);
        glScissor(left, TargetRow(top, bottom), right - left, bottom - top);
    }
    else
    {
        glDisable(GL_SCISSOR_TEST);
    }
    mScissorDirty = false;
}

void D3D9Device::ApplySamplers()
{
    // The loop ends at once when nothing is dirty. The mask starts with all bits set, including
    // those beyond the last stage, so it is cleared as a whole after the loop and not bit by bit.
    for (UINT stage = 0; mSamplersDirty != 0 && stage < D3D9_SAMPLER_STAGES; ++stage)
    {
        if ((mSamplersDirty & (1u << stage)) == 0)
            continue;
        const DWORD* ss = mSamplerStates[stage];
        const unsigned sampler = mSamplers[stage];
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLint(AddressMode(ss[D3DSAMP_ADDRESSU])));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLint(AddressMode(ss[D3DSAMP_ADDRESSV])));
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
            GLint(MinificationFilter(ss[D3DSAMP_MINFILTER], ss[D3DSAMP_MIPFILTER])));
        const bool magLinear = ss[D3DSAMP_MAGFILTER] == D3DTEXF_LINEAR || ss[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
        const bool anisotropic =
            ss[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || ss[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
        // Falls back to 1 when neither filter is anisotropic, so that an earlier degree does not
        // linger in the sampler object. With an adapter maximum of 8, a request for 16 gives 8 and
        // a request for 0 gives 1.
        const DWORD anisotropy =
            anisotropic ? std::clamp<DWORD>(ss[D3DSAMP_MAXANISOTROPY], 1, mAdapter.maxAnisotropy) : 1;
        // Anisotropy is an extension to OpenGL 3.3, so the parameter is sent only when the adapter
        // reported more than 1.
        if (mAdapter.maxAnisotropy > 1)
            glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY, float(anisotropy));
        // Direct3D passes the bias as the bits of a float inside a DWORD: 0xBF800000 is -1.0.
        // Converting the number instead of copying the bits would give a huge bias.
        float bias = 0.0f;
        std::memcpy(&bias, &ss[D3DSAMP_MIPMAPLODBIAS], sizeof(bias));
        glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, bias);
        // Direct3D's maximum mip level names the most detailed level allowed, which is OpenGL's
        // minimum LOD: a value of 2 keeps levels 0 and 1 from being used.
        glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, float(ss[D3DSAMP_MAXMIPLEVEL]));
    }
    mSamplersDirty = 0;
}

void D3D9Device::ApplyTextures()
{
    for (UINT stage = 0; mTexturesDirty != 0 && stage < D3D9_SAMPLER_STAGES; ++stage)
    {
        if ((mTexturesDirty & (1u << stage)) == 0)
            continue;
        glActiveTexture(GL_TEXTURE0 + stage);
        // An empty stage binds texture 0, so that the previous texture is not sampled by mistake.
        // Filtering and addressing live in the sampler objects, so a new texture does not require
        // them to be sent again.
        glBindTexture(GL_TEXTURE_2D, mBoundTextures[stage] ? mBoundTextures[stage]->GLTexture() : 0);
    }
    mTexturesDirty = 0;
}

bool D3D9Device::ApplyVertexInput()
{
    if (!mInputDirty)
        return true;
    if (!mStream || mFVF == 0)
        return false;
    const VertexLayout& layout = mLayout;
    const UINT stride = StreamStride();
    // Must come before the pointers: glVertexAttribPointer records whichever buffer is bound to
    // GL_ARRAY_BUFFER at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, mStream->GLBuffer());
    unsigned enabled = 0;
    for (int i = 0; i < layout.count; ++i)
    {
        const VertexAttribute& attribute = layout.attributes[i];
        // With a buffer bound, the last argument is a byte offset and not an address. A stream
        // offset of 64 and an attribute offset of 12 give 76.
        glVertexAttribPointer(GLuint(attribute.location), attribute.components, attribute.type,
            attribute.normalized ? GL_TRUE : GL_FALSE, GLsizei(stride),
            reinterpret_cast<const void*>(uintptr_t(mStreamOffset + attribute.offset)));
        enabled |= 1u << attribute.location;
    }
    // Only the differences from the last layout are sent. Arrays that the new layout lacks must be
    // switched off, or the draw would still fetch through their old pointers.
    for (int location = 0; location < 16; ++location)
    {
        const unsigned bit = 1u << location;
        if ((enabled & bit) && !(mEnabledAttributes & bit))
            glEnableVertexAttribArray(GLuint(location));
        else if (!(enabled & bit) && (mEnabledAttributes & bit))
            glDisableVertexAttribArray(GLuint(location));
    }
    mEnabledAttributes = enabled;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndices ? mIndices->GLBuffer() : 0);
    mInputDirty = false;
    return true;
}

D3D9Program* D3D9Device::UseProgram(bool sprites)
{
    const ProgramKey key{mVertexShader, mPixelShader, sprites};
    // The key holds what the bound program was linked from, so glUseProgram is called only when a
    // shader or the sprite variant changes.
    if (!mCurrentProgram || mCurrentProgramShaders != key)
    {
        auto found = mPrograms.find(key);
        if (found == mPrograms.end())
        {
            D3D9Program linked;
            // A failed link stores nothing: the draw is refused, the current program stays as it
            // was, and the next draw with this pair tries again.
            if (!LinkShaderProgram(*mVertexShader, *mPixelShader, sprites, linked))
                return nullptr;
            found = mPrograms.emplace(key, linked).first;
        }
        // Elements of a std::map keep their address when others are inserted, so the pointer stays
        // good until this entry itself is erased.
        mCurrentProgram = &found->second;
        mCurrentProgramShaders = key;
        glUseProgram(mCurrentProgram->program);
    }
    D3D9Program* program = mCurrentProgram;
    // Uniforms belong to the program, so each one remembers the version it last received;
    // switching back to a program resends only what changed meanwhile. A negative location means
    // that there is no such uniform to fill. The upload goes to the program in use and therefore
    // has to follow glUseProgram.
    if (program->vertexConstants >= 0 && program->vertexConstantsVersion != mVertexConstantsVersion)
    {
        glUniform4fv(program->vertexConstants, GLsizei(program->vertexConstantCount), mVertexConstants);
        program->vertexConstantsVersion = mVertexConstantsVersion;
    }
    if (program->pixelConstants >= 0 && program->pixelConstantsVersion != mPixelConstantsVersion)
    {
        glUniform4fv(program->pixelConstants, GLsizei(program->pixelConstantCount), mPixelConstants);
        program->pixelConstantsVersion = mPixelConstantsVersion;
    }
    if (program->positionFixup >= 0 && program->fixupVersion != mFixupVersion)
    {
        // Half a pixel right and down in clip units, then the flip into a
        // top-first framebuffer.
        glUniform4f(program->positionFixup, 1.0f / float(mViewport.Width), -1.0f / float(mViewport.Height),
            TargetTopFirst() ? 1.0f : 0.0f, 0.0f);
        program->fixupVersion = mFixupVersion;
    }
    return program;
}

void D3D9Device::ApplyPointSize(const D3D9Program& program)
{
    if (program.writesPointSize)
    {
        // With this on, OpenGL takes the size from the shader and ignores glPointSize.
        glEnable(GL_PROGRAM_POINT_SIZE);
        return;
    }
    glDisable(GL_PROGRAM_POINT_SIZE);
    float size = 1.0f;
    // Like the mip bias, the size is a float stored bit for bit in the DWORD state. It is then
    // held between 1 and the adapter's maximum, so 0.5 draws as 1.
    std::memcpy(&size, &mRenderStates[D3DRS_POINTSIZE], sizeof size);
    glPointSize(std::clamp(size, 1.0f, mAdapter.maxPointSize));
}

HRESULT D3D9Device::PrepareDraw(D3DPRIMITIVETYPE type, UINT vertexCount, UINT firstVertex, bool indexed, bool* draw)
{
    *draw = false;
    // Refuse returns true only in strict mode; otherwise it logs once and the draw goes on.
    if (!mInScene && Refuse(MisuseNoScene, "draw outside a scene"))
        return D3DERR_INVALIDCALL;
    if (!mVertexShader || !mPixelShader)
    {
        // Without a fixed-function pipeline nothing can be drawn.
        return Refuse(MisuseNoShader, "draw without a vertex and a pixel shader") ? D3DERR_INVALIDCALL : D3D_OK;
    }
    if (!mStream || mFVF == 0 || (indexed && !mIndices))
        return D3DERR_INVALIDCALL;
    const UINT stride = StreamStride();
    // Computed in 64 bits so that large arguments cannot wrap past the check. The last vertex
    // needs only the layout's bytes, not a full stride: with offset 0, first vertex 2, 3 vertices,
    // stride 32 and a 24 byte layout, end is 160 but 152 bytes are enough. No vertices means no
    // check, as end - stride could then wrap below zero.
    const uint64_t end = uint64_t(mStreamOffset) + (uint64_t(firstVertex) + vertexCount) * stride;
    if (vertexCount > 0 && end - stride + mLayout.stride > mStream->Length())
        return D3DERR_INVALIDCALL;
    // Comes after the argument checks, so a bad call still fails on a lost device, and before any
    // OpenGL call, so a good one succeeds without touching the context.
    if (mCooperation != Cooperation::Operational)
        return D3D_OK;
    MakeCurrent();
    const bool points = type == D3DPT_POINTLIST;
    const D3D9Program* program = UseProgram(points && mRenderStates[D3DRS_POINTSPRITEENABLE]);
    if (!program)
        return D3DERR_INVALIDCALL;
    if (points)
        ApplyPointSize(*program);
    // The target goes first because ApplyTarget marks the raster state dirty; in the other order,
    // depth testing and winding would still be those of the previous target for this draw.
    ApplyTarget();
    ApplyRasterState();
    ApplyScissor();
    ApplySamplers();
    ApplyTextures();
    if (!ApplyVertexInput())
        return D3DERR_INVALIDCALL;
    *draw = true;
    return D3D_OK;
}

HRESULT D3D9Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    const GLenum mode = PrimitiveMode(type);
    if (mode == GL_INVALID_ENUM)
        return D3DERR_INVALIDCALL;
    if (primitiveCount == 0)
        return D3D_OK;
    const UINT vertices = ElementCount(type, primitiveCount);
    bool draw = false;
    const HRESULT prepared = PrepareDraw(type, vertices, startVertex, false, &draw);
    // Not drawing is not always an error: prepared is D3D_OK for a lost device or a tolerated draw
    // without shaders.
    if (!draw)
        return prepared;
    // Follows PrepareDraw, which has made the context current and checked the range. The argument
    // is the end of the bytes this draw reads, counted from the start of the buffer.
    mStream->Upload(mStreamOffset + (startVertex + vertices) * StreamStride());
    glDrawArrays(mode, GLint(startVertex), GLsizei(vertices));
    ++mDrawCalls;
    return D3D_OK;
}

HRESULT D3D9Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
    UINT numVertices, UINT startIndex, UINT primitiveCount)
{
    const GLenum mode = PrimitiveMode(type);
    // A negative base is refused because the vertex range below is computed in unsigned numbers.
    if (mode == GL_INVALID_ENUM || baseVertexIndex < 0)
        return D3DERR_INVALIDCALL;
    if (primitiveCount == 0)
        return D3D_OK;
    const UINT indices = ElementCount(type, primitiveCount);
    // The 2 only stands in while no index buffer is set; PrepareDraw never lets such a draw
    // through, so mIndices is not null once draw is true.
    const UINT indexSize = mIndices ? mIndices->IndexSize() : 2;
    // With start index 6 and 2 triangles of a list, 12 indices of 2 bytes must fit, so the buffer
    // needs at least 24 bytes.
    if (mIndices && (uint64_t(startIndex) + indices) * indexSize > mIndices->Length())
        return D3DERR_INVALIDCALL;
    // The vertex range the indices are declared to use must lie in the buffer.
    bool draw = false;
    const HRESULT prepared = PrepareDraw(type, numVertices, UINT(baseVertexIndex) + minVertexIndex, true, &draw);
    if (!draw)
        return prepared;
    mIndices->Upload((startIndex + indices) * indexSize);
    mStream->Upload(mStreamOffset + (UINT(baseVertexIndex) + minVertexIndex + numVertices) * StreamStride());
    // The start index becomes a byte offset into the bound element buffer: index 6 at 2 bytes each
    // is 12. OpenGL adds the base vertex to each index it fetches, so the attribute pointers need
    // not move when only the base changes.
    glDrawElementsBaseVertex(mode, GLsizei(indices), indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
        reinterpret_cast<const void*>(uintptr_t(startIndex) * indexSize), baseVertexIndex);
    ++mDrawCalls;
    return D3D_OK;
}
}
