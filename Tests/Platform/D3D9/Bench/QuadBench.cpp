// 10,000 textured quads a frame from one texture through the Direct3D 9
// layer: batched into one draw as the renderer batches them, and one draw per
// quad as an unbatched caller would send them.

#include "Platform/D3D9/GL.h"
#include "Tests/Support/D3D9TestDevice.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr UINT kWidth = 1024;
constexpr UINT kHeight = 768;
constexpr UINT kQuads = 10000;

// The destructor body runs before the members are destroyed, so `device` is still alive while the
// resources made on it are unbound and released. Each of the three raw pointers owns one reference
// and starts null, which lets the destructor run after a `Create` that stopped half way.
struct QuadScene
{
    test::D3D9TestDevice device;
    test::ShaderPair program;
    IDirect3DTexture9* texture = nullptr;
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    // Built once in `Create` and copied into the vertex buffer by each `Frame`, so the timed work
    // holds the upload but not the geometry maths.
    std::vector<test::Vertex2D> quads;

    bool Create()
    {
        if (!device.Create(kWidth, kHeight) || !program.Compile(device.device, test::Program::TexturedMult))
            return false;
        std::vector<uint32_t> texels(32 * 32);
        // The product wraps at 32 bits and the shift leaves 24, so the noise can't reach the alpha
        // byte. Texel 1 is 0x9E3779B1 >> 8 = 0x9E3779, stored as 0xFF9E3779.
        for (UINT i = 0; i < texels.size(); ++i)
            texels[i] = 0xFF000000u | (i * 2654435761u >> 8);
        texture = test::CreateTexture(device.device, 32, 32, texels.data());
        IDirect3DDevice9* d = device.device;
        // `Frame` locks the vertices with discard, which needs a dynamic buffer, and a dynamic
        // buffer can't live in the managed pool. The indices are written once, so they can.
        if (!texture ||
            FAILED(d->CreateVertexBuffer(kQuads * 4 * sizeof(test::Vertex2D), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                test::kVertex2DFVF, D3DPOOL_DEFAULT, &vertices, nullptr)) ||
            FAILED(d->CreateIndexBuffer(kQuads * 6 * 4, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_MANAGED, &indices,
                nullptr)))
            return false;
        void* data = nullptr;
        if (FAILED(indices->Lock(0, 0, &data, 0)))
            return false;
        uint32_t* index = static_cast<uint32_t*>(data);
        for (uint32_t q = 0; q < kQuads; ++q)
        {
            // Two triangles share the diagonal from the first to the third corner. Quad 1 starts
            // at vertex 4 and gets 4, 5, 6, 4, 6, 7.
            const uint32_t first = q * 4;
            const uint32_t quad[6] = {first, first + 1, first + 2, first, first + 2, first + 3};
            for (uint32_t k = 0; k < 6; ++k)
                *index++ = quad[k];
        }
        indices->Unlock();
        quads.resize(kQuads * 4);
        // The modulus leaves room for the 32-pixel size, so no quad crosses the right or bottom
        // edge. Quad 100 lands at 1700 % 992 = 708 and 2900 % 736 = 692.
        for (UINT q = 0; q < kQuads; ++q)
            test::ImageQuad(&quads[q * 4], float((q * 17) % (kWidth - 32)), float((q * 29) % (kHeight - 32)), 32, 32,
                0xFFFFFFFF, 0);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        // `Frame` sets none of this state again, so the bindings made here must last for the whole
        // run.
        return program.Use(d, test::OrthoProjection(kWidth, kHeight)) &&
            SUCCEEDED(d->SetTexture(program.samplerStage, texture)) && SUCCEEDED(d->SetFVF(test::kVertex2DFVF)) &&
            SUCCEEDED(d->SetStreamSource(0, vertices, 0, sizeof(test::Vertex2D))) && SUCCEEDED(d->SetIndices(indices));
    }

    ~QuadScene()
    {
        // Null when device creation failed. Unbinding comes first so that the device no longer
        // refers to the resources when their references are dropped.
        if (device.device)
        {
            device.device->SetTexture(program.samplerStage, nullptr);
            device.device->SetStreamSource(0, nullptr, 0, 0);
            device.device->SetIndices(nullptr);
        }
        for (IUnknown* object : {static_cast<IUnknown*>(texture), static_cast<IUnknown*>(vertices),
                 static_cast<IUnknown*>(indices)})
            if (object)
                object->Release();
    }

    // One frame: refill the dynamic buffer, draw, present, wait for the result.
    bool Frame(bool batched)
    {
        IDirect3DDevice9* d = device.device;
        void* data = nullptr;
        // Discard lets the driver hand out fresh memory instead of waiting for the previous
        // frame's draws to finish with the old contents.
        if (FAILED(d->BeginScene()) || FAILED(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0)) ||
            FAILED(vertices->Lock(0, 0, &data, D3DLOCK_DISCARD)))
            return false;
        std::copy(quads.begin(), quads.end(), static_cast<test::Vertex2D*>(data));
        vertices->Unlock();
        bool ok = true;
        if (batched)
            ok = SUCCEEDED(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, kQuads * 4, 0, kQuads * 2));
        // The indices already count from the start of the buffer, so the base vertex stays 0 and
        // the start index moves. Quad 2 uses vertices 8 to 11 and indices 12 to 17. The first
        // failed draw ends the loop.
        for (UINT q = 0; !batched && ok && q < kQuads; ++q)
            ok = SUCCEEDED(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, q * 4, 4, q * 6, 2));
        ok = ok && SUCCEEDED(d->EndScene()) && SUCCEEDED(d->Present(nullptr, nullptr, nullptr, nullptr));
        // Blocks until OpenGL has completed the frame, so the measured time includes the drawing
        // and not just its submission.
        glFinish();
        return ok;
    }
};

void DrawQuads(benchmark::State& state, bool batched)
{
    // Set up outside the timed loop, so device creation and shader compilation don't count.
    QuadScene scene;
    if (!scene.Create())
    {
        state.SkipWithError("the Direct3D 9 device or its resources could not be created");
        return;
    }
    // Taken after `Create`, so the difference below covers the timed frames alone.
    const uint64_t callsBefore = d3d9::D3D9DrawCallCount(scene.device.device);
    for (auto _ : state)
    {
        if (!scene.Frame(batched))
        {
            state.SkipWithError("a frame failed");
            return;
        }
    }
    const double frames = double(state.iterations());
    // A rate counter is divided by the elapsed time, which turns the frame count into frames per
    // second.
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["draw_calls_per_frame"] =
        double(d3d9::D3D9DrawCallCount(scene.device.device) - callsBefore) / frames;
    state.counters["quads_per_frame"] = kQuads;
}

void BM_TenThousandQuadsBatched(benchmark::State& state)
{
    DrawQuads(state, true);
}

void BM_TenThousandQuadsOneDrawEach(benchmark::State& state)
{
    DrawQuads(state, false);
}
}

// Wall-clock time includes the waiting inside `Present` and `glFinish`, which CPU time can miss.
BENCHMARK(BM_TenThousandQuadsBatched)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TenThousandQuadsOneDrawEach)->Unit(benchmark::kMillisecond)->UseRealTime();
