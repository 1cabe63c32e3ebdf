/*
 * Stands in for the device layer beneath Render and turns replayed work into lines of text that
 * can be compared. FakeRender hands out the buffers, textures and shaders; the Do* calls and the
 * shader variables append to the same mCalls, so their relative order shows in one list. Setting
 * mReady or mFailing makes the renderer look unready or makes chosen calls fail. The helpers at
 * the end count triangles in the log, nearly fill the image vertex buffer and build expected
 * command bytes.
 */
#pragma once

// A renderer without a device: device objects live in memory and every Do*
// operation is written to a call log, so recording and replay can be checked
// byte by byte.

#include "Core/App/RenderInitParam.h"
#include "Core/Render/Buffer.h"
#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/Render.h"
#include "Core/Render/Shader.h"
#include "Core/Render/ShaderImpl.h"
#include "Core/Render/Texture.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace render::test
{
// A buffer with strict lock pairing: locking twice, or unlocking when not locked, returns Error.
// Its storage is allocated once at full size, so pointers into it hold while the buffer lives.
class FakeBuffer : public Buffer
{
public:
    FakeBuffer(Render* render, uint32_t elementSize, uint32_t count, uint32_t formatId)
        : Buffer(render, elementSize), mStorage(static_cast<size_t>(elementSize) * count), mFormatId(formatId)
    {
        // Capacity counts elements while the storage counts bytes: 100 elements of 4 bytes take
        // 400.
        mCapacity = count;
    }

    LWResultEnum Lock() override
    {
        if (mLocked)
            return LWResultEnum::Error;
        mLocked = true;
        // Each lock starts writing from the front again; old bytes remain until overwritten.
        mUsed = 0;
        mData = mStorage.data();
        return LWResultEnum::Ok;
    }
    LWResultEnum Unlock() override
    {
        if (!mLocked)
            return LWResultEnum::Error;
        mLocked = false;
        mUsed = 0;
        // Only the base class's write pointer is cleared. mStorage keeps the bytes, which lets
        // Elements read them later.
        mData = nullptr;
        return LWResultEnum::Ok;
    }
    LWResultEnum Restore() override { return LWResultEnum::Ok; }
    void ReleaseDevice() override {}
    LWResultEnum CheckLocked() override { return mLocked ? LWResultEnum::Ok : LWResultEnum::Error; }
    uint32_t GetFormatId() const override { return mFormatId; }
    // What was written into the buffer, kept after the unlock.
    template <class T>
    const T* Elements() const
    {
        // T must have the layout that was written, since nothing checks it against the element
        // size.
        return reinterpret_cast<const T*>(mStorage.data());
    }

private:
    std::vector<unsigned char> mStorage;
    uint32_t mFormatId;
};

// Carries a size but no pixels, so Lock, Unlock and Upload return Error. Creating from an image
// succeeds without reading the image or setting a size.
class FakeTexture : public Texture
{
public:
    explicit FakeTexture(Render* render) : Texture(render) {}
    LWResultEnum CreateFromImage(ImageData&) override { return LWResultEnum::Ok; }
    LWResultEnum CreateRenderTarget(uint32_t w, uint32_t h) override { return SetSize(w, h); }
    LWResultEnum CreateDynamic(uint32_t w, uint32_t h) override { return SetSize(w, h); }
    bool HitTest(int32_t, int32_t) const override { return false; }
    LWResultEnum Restore() override { return LWResultEnum::Ok; }
    void ReleaseDevice() override {}
    bool IsLockable() const override { return true; }
    LWResultEnum Lock(unsigned*, int*, void**) override { return LWResultEnum::Error; }
    LWResultEnum Unlock() override { return LWResultEnum::Error; }
    LWResultEnum Upload(const void*) override { return LWResultEnum::Error; }

private:
    LWResultEnum SetSize(uint32_t w, uint32_t h)
    {
        mWidth = w;
        mHeight = h;
        return LWResultEnum::Ok;
    }
};

// Device variables append what they were given to the renderer's call log.
class FakeScalarImpl : public ShaderScalarVariableImpl
{
public:
    FakeScalarImpl(std::vector<std::string>& log, std::string name) : mLog(log), mName(std::move(name)) {}
    LWResultEnum SetMatrix(const math::Matrix4* m) override { return Note("matrix"); }
    // Logs the first component alone, with the six decimals of std::to_string: a first value of
    // 0.5 ends the line with "vector4 0.500000". Differences in the other three components do not
    // show.
    LWResultEnum SetVector4(const float* v) override { return Note("vector4 " + std::to_string(v[0])); }
    LWResultEnum SetVector3(const float*) override { return Note("vector3"); }
    LWResultEnum SetVector2(const float*) override { return Note("vector2"); }
    LWResultEnum SetFloat(float) override { return Note("float"); }

private:
    LWResultEnum Note(const std::string& what)
    {
        mLog.push_back("var " + mName + " " + what);
        return LWResultEnum::Ok;
    }
    // A reference to the renderer's mCalls, so the variable must not be used after the renderer is
    // gone.
    std::vector<std::string>& mLog;
    std::string mName;
};

class FakeTextureImpl : public ShaderTextureVariableImpl
{
public:
    FakeTextureImpl(std::vector<std::string>& log, std::string name) : mLog(log), mName(std::move(name)) {}
    LWResultEnum SetTexture(Texture*) override
    {
        // Notes that a texture was set but not which one; a null texture logs the same line.
        mLog.push_back("var " + mName + " texture");
        return LWResultEnum::Ok;
    }

private:
    std::vector<std::string>& mLog;
    std::string mName;
};

// Passes the renderer's log on to the variables it creates, so their lines fall between those of
// the Do* calls.
class FakeShaderImpl : public ShaderImpl
{
public:
    FakeShaderImpl(Render* render, std::vector<std::string>& log) : ShaderImpl(render), mLog(log) {}
    std::unique_ptr<ShaderScalarVariableImpl> CreateScalarVariable(const std::string& name, ShaderProgram) override
    {
        return std::make_unique<FakeScalarImpl>(mLog, name);
    }
    std::unique_ptr<ShaderTextureVariableImpl> CreateTextureVariable(const std::string& name) override
    {
        return std::make_unique<FakeTextureImpl>(mLog, name);
    }

private:
    std::vector<std::string>& mLog;
};

class FakeRender : public Render
{
public:
    // Releases here rather than leaving it to the base destructor: by then mCalls would be
    // destroyed and virtual calls would no longer reach this class.
    ~FakeRender() override { ReleaseResources(); }

    // The base start-up for a 1024 x 768 back buffer.
    LWResultEnum Init()
    {
        app::RenderInitParam param;
        param.mWidth = 1024;
        param.mHeight = 768;
        return InitRender(nullptr, param);
    }

    void SetReEmitClip(bool reemit) { mReemitClip = reemit; }

    LWResultEnum PrepareSwitchScreenMode() override { return LWResultEnum::Ok; }
    LWResultEnum SwitchScreenMode(app::RenderInitParam&) override { return LWResultEnum::Ok; }
    LWResultEnum CreateTexture(std::unique_ptr<Texture>& out) override
    {
        out = std::make_unique<FakeTexture>(this);
        return LWResultEnum::Ok;
    }
    LWResultEnum CreateShaderImpl(const std::string&, const std::string&, std::unique_ptr<ShaderImpl>& out) override
    {
        out = std::make_unique<FakeShaderImpl>(this, mCalls);
        return LWResultEnum::Ok;
    }
    // The built-in shaders share one fake, which ignores source texts, so the log cannot tell them
    // apart.
    LWResultEnum CreateGeomShader(std::unique_ptr<ShaderImpl>& out) override { return CreateShaderImpl("", "", out); }
    LWResultEnum CreateTexturedMultShader(std::unique_ptr<ShaderImpl>& out) override { return CreateShaderImpl("", "", out); }
    LWResultEnum CreateTexturedTintShader(std::unique_ptr<ShaderImpl>& out) override { return CreateShaderImpl("", "", out); }
    LWResultEnum CreateVertexBuffer(const VertexFormat& format, uint32_t count, bool, std::unique_ptr<Buffer>& out) override
    {
        out = std::make_unique<FakeBuffer>(this, format.mStride, count, format.mId);
        return LWResultEnum::Ok;
    }
    LWResultEnum CreateIndexBuffer(uint32_t indexSize, uint32_t count, bool, std::unique_ptr<Buffer>& out) override
    {
        // Index buffers have no vertex format and report format id 0.
        out = std::make_unique<FakeBuffer>(this, indexSize, count, 0);
        return LWResultEnum::Ok;
    }
    bool IsDeviceReady() override { return mReady; }

    LWResultEnum DoClear(uint32_t flags, const Color& c, float, uint32_t) override
    {
        // The colour is logged as a decimal ARGB number; depth and stencil values are left out.
        return Call("clear " + std::to_string(flags) + " " + std::to_string(c.ToARGB()));
    }
    LWResultEnum DoBeginScene() override { return Call("begin"); }
    LWResultEnum DoEndScene() override { return Call("end"); }
    LWResultEnum DoPresent() override { return Call("present"); }
    LWResultEnum DoSetRenderTarget(Texture* t) override { return Call(t ? "target" : "backbuffer"); }
    LWResultEnum DoSetShader(ShaderImpl*) override { return Call("shader"); }
    LWResultEnum DoSetVertexFormat(uint32_t id) override { return Call("format " + std::to_string(id)); }
    LWResultEnum DoSetVertexBuffer(Buffer*) override { return Call("vb"); }
    LWResultEnum DoSetIndexBuffer(Buffer*) override { return Call("ib"); }
    LWResultEnum DoSetBlendMode(uint32_t m) override { return Call("blend " + std::to_string(m)); }
    LWResultEnum DoEnableScissor(bool e) override { return Call(e ? "scissor on" : "scissor off"); }
    LWResultEnum DoSetScissorRect(int32_t x, int32_t y, int32_t w, int32_t h) override
    {
        return Call("scissor " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
                    std::to_string(h));
    }
    LWResultEnum DoSetDepth(bool, bool) override { return Call("depth"); }
    LWResultEnum DoSetSampling(bool point) override { return Call(point ? "sampling point" : "sampling filtered"); }
    LWResultEnum DoDrawPrimitive(uint32_t type, uint32_t start, uint32_t count) override
    {
        return Call("draw " + std::to_string(type) + " " + std::to_string(start) + " " + std::to_string(count));
    }
    LWResultEnum DoDrawIndexedPrimitive(uint32_t type, uint32_t, uint32_t start, uint32_t count, uint32_t minVertex,
                                        uint32_t vertexCount) override
    {
        // Logs type, start, count, first vertex and vertex count, and skips the unnamed second
        // argument. IndexedTriangles parses the first three numbers, so their order must stay in
        // step with it.
        return Call("drawindexed " + std::to_string(type) + " " + std::to_string(start) + " " +
                    std::to_string(count) + " " + std::to_string(minVertex) + " " + std::to_string(vertexCount));
    }

    std::vector<std::string> mCalls;
    bool mReady = true;
    // A Do* call whose log text starts with this fails.
    std::string mFailing;

private:
    LWResultEnum Call(const std::string& what)
    {
        mCalls.push_back(what);
        // The call is logged before it fails, so a failing call still shows in mCalls. The match
        // is by prefix: "draw" also fails "drawindexed" lines, while "draw " with the space fails
        // plain draws alone. The empty check is needed because an empty text is a prefix of every
        // line.
        return !mFailing.empty() && what.rfind(mFailing, 0) == 0 ? LWResultEnum::Error : LWResultEnum::Ok;
    }
};

// Triangles of all the indexed draws among the calls, and how many draws.
inline uint32_t IndexedTriangles(const std::vector<std::string>& calls, uint32_t* draws = nullptr)
{
    uint32_t triangles = 0, found = 0;
    for (const std::string& call : calls)
    {
        unsigned type = 0, start = 0, count = 0;
        // Plain "draw" lines do not match the format. "drawindexed 4 0 2 0 4" adds 2 triangles and
        // one draw; the type is read but not checked, so the count is right for triangle lists.
        if (std::sscanf(call.c_str(), "drawindexed %u %u %u", &type, &start, &count) == 3)
            triangles += count, ++found;
    }
    if (draws)
        *draws = found;
    return triangles;
}

// Takes all but `left` vertices of the primary image vertex buffer, as a
// frame's earlier draws would.
inline void FillPrimaryImageBuffer(Render& render, uint32_t left)
{
    SVertex2D* vertices = nullptr;
    // left must not exceed the primary cache size, or the unsigned subtraction wraps round. With
    // left = 4, one more quad of four vertices fits. The vertices taken are not written.
    BufferLocation<VertexBuffer<SVertex2D>> at;
    (void)render.GetVertexCache<SVertex2D>()->Allocate(
        VertexFormat::Get(SVertex2D::FormatId).mPrimaryCacheSize - left, &vertices, at);
}

// Expected command bytes, built op by op.
class Bytes
{
public:
    // Appends the value's memory as it stands, in the machine's byte order and with any padding,
    // so T should be a plain type without pointers to owned data.
    template <class T>
    Bytes& Add(const T& value)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(&value);
        mBytes.insert(mBytes.end(), p, p + sizeof(T));
        return *this;
    }
    // Writes the op code as four bytes and then the arguments from left to right, unaligned.
    // Argument types set the size: an op with one uint16_t takes 6 bytes, with one int 8, so
    // literals may need a cast.
    template <class... T>
    Bytes& Op(uint32_t op, const T&... args)
    {
        Add(op);
        (Add(args), ...);
        return *this;
    }
    const std::vector<unsigned char>& Get() const { return mBytes; }

private:
    std::vector<unsigned char> mBytes;
};
}
