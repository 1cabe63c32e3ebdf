// The particle system over our particle library.
//
// Sections:
//   ParticleSystemTest  loading files, templates and atlases; emitter states
//   ParticleDrawTest    draws recorded on the fake device
//   ParticlePixelTest   pixels on the real device, atlases of several files

#include "Tests/Support/FakeRender.h"
#include "Tests/Support/LogCapture.h"

#include "Core/App/RenderInitParam.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/DX9/TextureDX9.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Platform/Magic/PtcFormat.h"
#include "Tests/Support/D3D9TestDevice.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

namespace render::test
{
using ::test::LogCapture;
namespace
{
// An uncompressed 32-bit DDS file of one colour.
std::string SolidDds(uint32_t width, uint32_t height, uint32_t argb)
{
    uint32_t header[32] = {};
    std::memcpy(header, "DDS ", 4);
    header[1] = 124;
    header[2] = 0x100F;
    header[3] = height;
    header[4] = width;
    header[5] = width * 4;
    header[7] = 1;
    header[19] = 32;   // pixel format size
    header[20] = 0x41; // RGB with alpha
    header[22] = 32;
    header[23] = 0x00FF0000, header[24] = 0x0000FF00, header[25] = 0x000000FF, header[26] = 0xFF000000;
    header[27] = 0x1000;
    std::string bytes(reinterpret_cast<const char*>(header), sizeof header);
    const std::vector<uint32_t> pixels(size_t(width) * height, argb);
    bytes.append(reinterpret_cast<const char*>(pixels.data()), pixels.size() * 4);
    return bytes;
}

// One type, 20 a second living 0.5 s, over a 2 s interval.
magic::EmitterDef Steady(const std::string& name, uint32_t atlas = 0, bool intense = false)
{
    magic::EmitterDef e;
    e.name = name;
    e.seed = 3;
    e.duration = 2.0f;
    e.updateStep = 10.0f;
    magic::ParticleType t;
    t.atlasIndex = atlas;
    t.intense = intense;
    t.rate = 20.0f;
    t.lifeMin = t.lifeMax = 0.5f;
    t.speedMin = 10.0f, t.speedMax = 30.0f;
    t.spread = 180.0f;
    t.sizeStart = t.sizeEnd = 4.0f;
    t.colorStart = t.colorEnd = 0x80FF8040;
    e.types.push_back(t);
    return e;
}

// Folder "a" holds "flame" on atlas 0; folder "b" holds "flame" again (atlas
// 1, intense), "still" with the file's interpolation off, and "spark" on
// atlas 2, whose image does not exist.
magic::PtcFile SampleFile()
{
    magic::PtcFile f;
    f.textureName = "atlas.dds";
    f.atlases = {{"atlas0.dds", 8, 8}, {"atlas1.dds", 8, 8}, {"missing.dds", 8, 8}};
    magic::EmitterDef still = Steady("still");
    still.interpolation = false;
    f.root.folders = {magic::Folder{"a", {}, {Steady("flame")}},
                      magic::Folder{"b", {}, {Steady("flame", 1, true), still, Steady("spark", 2)}}};
    return f;
}

std::string Bytes(const magic::PtcFile& f)
{
    const std::vector<uint8_t> bytes = magic::WritePtc(f);
    return std::string(bytes.begin(), bytes.end());
}

// The particle count and the first list's atlas of an emitter, read from the library.
std::pair<int, int> Lists(const ParticleEmitter& e)
{
    MAGIC_RENDERING list;
    Magic_CreateFirstRenderedParticlesList(e.GetHandle(), &list);
    const int atlas = list.count ? list.texture_id : -1;
    int count = 0;
    for (; list.count; Magic_CreateNextRenderedParticlesList(&list))
        count += list.count;
    return {count, atlas};
}

void Play(ParticleEmitter& e, int steps, double seconds = 0.01)
{
    for (int i = 0; i < steps; ++i)
        e.Update(seconds);
}

// A fresh particle system over a temporary data root holding "fx/sample.ptc"
// and two of its three atlases.
class ParticleSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder.WorkIn();
        mFolder.Write("fx/sample.ptc", Bytes(SampleFile()));
        mFolder.Write("fx/atlas0.dds", SolidDds(8, 8, 0xFFFF0000));
        mFolder.Write("fx/atlas1.dds", SolidDds(8, 8, 0xFF00FF00));
        ASSERT_EQ(mRender.Init(), LWResultEnum::Ok);
        Fresh();
        LogCapture::Clear();
    }
    void TearDown() override
    {
        mSystem->ReleaseAtlases();
        delete mSystem;
    }

    // A new particle system singleton, nothing loaded.
    void Fresh()
    {
        if (ParticleSystem* old = ParticleSystem::Existing())
        {
            old->ReleaseAtlases();
            delete old;
        }
        mSystem = ParticleSystem::Instance();
        mSystem->SetFolder("fx/");
    }

    std::unique_ptr<ParticleEmitter> Create(const std::string& name)
    {
        return mSystem->CreateEmitter(name);
    }

    ::test::TempFolder mFolder;
    FakeRender mRender;
    ParticleSystem* mSystem = nullptr;
};

TEST_F(ParticleSystemTest, LoadsTemplatesByNameAndAtlasesInFileOrder)
{
    mSystem->Load("sample", &mRender);
    EXPECT_EQ(3u, mSystem->GetTemplateCount()); // flame, still, spark
    ASSERT_EQ(3u, mSystem->GetAtlasCount());
    ASSERT_NE(nullptr, mSystem->GetAtlas(0));
    EXPECT_EQ(8, mSystem->GetAtlas(0)->GetWidth());
    ASSERT_NE(nullptr, mSystem->GetAtlas(1));
    EXPECT_EQ(nullptr, mSystem->GetAtlas(2)); // failed to load: the slot stays
    EXPECT_EQ(nullptr, mSystem->GetAtlas(3));
    EXPECT_EQ(nullptr, mSystem->GetAtlas(-1));

    // The flame of folder "b" was loaded last and replaced the first one.
    std::unique_ptr<ParticleEmitter> flame = Create("flame");
    ASSERT_TRUE(flame);
    EXPECT_EQ("atlas.dds", flame->GetTextureName());
    EXPECT_TRUE(flame->HasAtlas());
    EXPECT_EQ(ParticleStopped, flame->GetState());
    flame->SetState(ParticlePlaying);
    Play(*flame, 10);
    EXPECT_EQ(1, Lists(*flame).second);
    EXPECT_EQ(nullptr, Create("nothing"));

    // A full name with its suffix is found as given.
    mSystem->ReleaseAtlases();
    mSystem->Load("sample.ptc", &mRender);
    EXPECT_EQ(3u, mSystem->GetAtlasCount());
}

TEST_F(ParticleSystemTest, MissingOrDamagedFileLoadsNothing)
{
    mSystem->Load("absent", &mRender);
    EXPECT_EQ(0u, mSystem->GetTemplateCount());
    EXPECT_EQ(nullptr, Create("flame"));

    std::string damaged = Bytes(SampleFile());
    damaged.resize(damaged.size() / 2);
    mFolder.Write("fx/damaged.ptc", damaged);
    mSystem->Load("damaged", &mRender);
    EXPECT_EQ(0u, mSystem->GetTemplateCount());
    EXPECT_EQ(0u, mSystem->GetAtlasCount());
    EXPECT_TRUE(LogCapture::Contains(L"particle file refused"));

    mSystem->LoadFile(0, &mRender);
    mSystem->LoadFile(-3, &mRender);
    EXPECT_EQ(0u, mSystem->GetTemplateCount());
}

TEST_F(ParticleSystemTest, CreatedEmittersAreIndependentCopies)
{
    mSystem->Load("sample", &mRender);
    std::unique_ptr<ParticleEmitter> a = Create("spark"), b = Create("spark");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->GetHandle(), b->GetHandle());
    a->SetState(ParticlePlaying);
    b->SetState(ParticlePlaying);
    Play(*a, 30);
    Play(*b, 30);
    EXPECT_EQ(Lists(*a), Lists(*b));
    EXPECT_EQ(6, Lists(*a).first);

    a->SetPosition({50, 60}, 1);
    EXPECT_EQ(50.0f, a->GetPosition().x);
    EXPECT_EQ(0.0f, b->GetPosition().x);
    a.reset(); // unloads only its own emitter
    Play(*b, 10);
    EXPECT_EQ(8, Lists(*b).first);
    EXPECT_TRUE(Create("spark"));
}

TEST_F(ParticleSystemTest, InterpolationModeOfLoadedEmitters)
{
    struct Case
    {
        int mode;
        bool flame, still; // the file says on for "flame", off for "still"
    };
    for (const Case& c : {Case{1, true, true}, Case{2, false, false}, Case{0, true, false}})
    {
        Fresh();
        mSystem->SetInterpolationMode(c.mode);
        mSystem->Load("sample", &mRender);
        EXPECT_EQ(c.flame, Magic_IsInterpolationMode(Create("flame")->GetHandle())) << c.mode;
        EXPECT_EQ(c.still, Magic_IsInterpolationMode(Create("still")->GetHandle())) << c.mode;
    }
}

TEST_F(ParticleSystemTest, UpdateStepFollowsTheInterpolationMode)
{
    mSystem->SetInterpolationMode(0);
    mSystem->Load("sample", &mRender);
    std::unique_ptr<ParticleEmitter> smooth = Create("spark"), stepped = Create("still");
    smooth->SetState(ParticlePlaying);
    stepped->SetState(ParticlePlaying);
    smooth->Update(0.25);  // 250 ms of the caller's time
    stepped->Update(0.25); // one step of the emitter's own 10 ms
    EXPECT_EQ(5, Lists(*smooth).first);
    EXPECT_EQ(0, Lists(*stepped).first);
    Play(*stepped, 5, 100.0);
    EXPECT_EQ(1, Lists(*stepped).first);
}

TEST_F(ParticleSystemTest, LoopModeOfLoadedAndCreatedEmitters)
{
    mSystem->SetLoopMode(1);
    mSystem->Load("sample", &mRender);
    std::unique_ptr<ParticleEmitter> looping = Create("spark"), once = Create("spark"), junk = Create("spark");
    once->SetLoopMode(0);
    junk->SetLoopMode(7); // anything else plays once
    for (ParticleEmitter* e : {looping.get(), once.get(), junk.get()})
    {
        e->SetState(ParticlePlaying);
        Play(*e, 300); // 3 s: past the 2 s interval and the last life
    }
    EXPECT_EQ(ParticlePlaying, looping->GetState());
    EXPECT_EQ(10, Lists(*looping).first);
    EXPECT_EQ(ParticleStopped, once->GetState());
    EXPECT_EQ(ParticleStopped, junk->GetState());
}

TEST_F(ParticleSystemTest, StatesDriveTheLibrary)
{
    mSystem->Load("sample", &mRender);
    std::unique_ptr<ParticleEmitter> e = Create("spark");

    e->Update(1.0); // stopped: nothing happens
    EXPECT_FALSE(Magic_InInterval(e->GetHandle()));

    e->SetState(ParticlePlaying);
    Play(*e, 30);
    e->SetState(ParticlePlaying); // already playing: no restart
    Play(*e, 5);
    EXPECT_EQ(7, Lists(*e).first);

    e->SetState(ParticleInterrupted); // no new particles, the live ones finish
    EXPECT_TRUE(Magic_IsInterrupt(e->GetHandle()));
    Play(*e, 30);
    EXPECT_EQ(ParticleInterrupted, e->GetState());
    EXPECT_EQ(4, Lists(*e).first); // born after 150 ms
    Play(*e, 30);
    EXPECT_EQ(ParticleStopped, e->GetState()); // ended on its own

    e->SetState(ParticlePlaying); // from stopped: starts over, no longer interrupted
    EXPECT_FALSE(Magic_IsInterrupt(e->GetHandle()));
    Play(*e, 25);
    EXPECT_EQ(5, Lists(*e).first);

    e->SetState(ParticleStopped); // from playing: the library stops at once
    EXPECT_EQ(0, Lists(*e).first);
    EXPECT_FALSE(Magic_InInterval(e->GetHandle()));

    e->SetState(ParticleInterrupted); // from stopped: starts, then finishes
    EXPECT_TRUE(Magic_InInterval(e->GetHandle()));
    e->SetState(ParticleStopped); // from finishing: left to the library
    EXPECT_TRUE(Magic_InInterval(e->GetHandle()));

    e->SetState(9); // stored, nothing else
    EXPECT_EQ(9, e->GetState());
    EXPECT_TRUE(Magic_InInterval(e->GetHandle()));
}

// Drawing through a context on the fake device.
class ParticleDrawTest : public ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        mSystem->Load("sample", &mRender);
        ASSERT_TRUE(mRender.BeginFrame());
        ASSERT_EQ(mRender.BeginScene(), LWResultEnum::Ok);
    }
    void TearDown() override
    {
        if (mRender.IsSceneOpen())
            EndFrame();
        ParticleSystemTest::TearDown();
    }
    const std::vector<std::string>& EndFrame()
    {
        mRender.mCalls.clear();
        EXPECT_EQ(mRender.EndScene(), LWResultEnum::Ok);
        EXPECT_EQ(mRender.ExecuteCommands(), LWResultEnum::Ok);
        return mRender.mCalls;
    }
    static size_t CountCalls(const std::vector<std::string>& calls, const std::string& prefix)
    {
        return std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    }
};

TEST_F(ParticleDrawTest, StoppedEmitterDrawsNothing)
{
    std::unique_ptr<ParticleEmitter> e = Create("flame");
    Graphics g(&mRender);
    int count = -1;
    math::BoundingBox bounds;
    bounds.Extend({1, 2, 3});
    g.DrawParticles(e.get()).Outputs(&count, &bounds);
    EXPECT_EQ(0, count);
    EXPECT_EQ(math::BoundingBox().min.x, bounds.min.x); // emptied
    EXPECT_EQ(0u, CountCalls(EndFrame(), "drawindexed"));
}

TEST_F(ParticleDrawTest, IntenseListDrawsAdditivelyAndRestoresTheBlendMode)
{
    std::unique_ptr<ParticleEmitter> e = Create("flame"); // intense, atlas 1
    e->SetState(ParticlePlaying);
    e->SetPosition({100, 50}, 1);
    Play(*e, 20);
    Graphics g(&mRender);
    g.SetColor(Color(1, 0.5f, 1, 0.5f));
    EXPECT_EQ(uint32_t(BlendAlpha), g.GetBlendMode());
    int count = 0;
    math::BoundingBox bounds, moved;
    math::Transform2D shift;
    shift.Translate(10, 20);
    g.DrawParticles(e.get()).Outputs(&count, &bounds, &moved).ToTransform2D(shift);
    EXPECT_EQ(4, count);
    EXPECT_EQ(uint32_t(BlendAlpha), g.GetBlendMode());

    // Within reach of the emitter: 0.2 s at up to 30 px/s, half a 4 px quad.
    EXPECT_GT(bounds.min.x, 100 - 9.0f);
    EXPECT_LT(bounds.max.x, 100 + 9.0f);
    EXPECT_NEAR(moved.min.x, bounds.min.x + 10, 1e-3f);
    EXPECT_NEAR(moved.max.y, bounds.max.y + 20, 1e-3f);

    const SVertex2D* v = static_cast<FakeBuffer*>(g.GetState().mVertexBuffer)->Elements<SVertex2D>();
    EXPECT_EQ(0x40FF4040u, v[0].diffuse); // 0x80FF8040 times (1, 0.5, 1, 0.5)
    EXPECT_EQ(0xFFFFFFFFu, v[0].specular);
    EXPECT_NEAR(moved.min.x - 0.5f, std::min({v[0].x, v[1].x, v[2].x, v[3].x, v[4].x, v[5].x, v[6].x, v[7].x,
                                              v[8].x, v[9].x, v[10].x, v[11].x, v[12].x, v[13].x, v[14].x, v[15].x}),
                1e-3f);

    const std::vector<std::string>& calls = EndFrame();
    EXPECT_EQ(1u, CountCalls(calls, "drawindexed 3 0 8 0 16"));
    auto additive = std::find(calls.begin(), calls.end(), "blend 2");
    EXPECT_NE(calls.end(), additive);
}

// Emitter "burst": `count` white particles of `size` px, still at one point.
magic::PtcFile BurstFile(const std::string& atlas, uint32_t count, float size, bool intense = false)
{
    magic::PtcFile f;
    f.atlases = {{atlas, 8, 8}};
    magic::EmitterDef e = Steady("burst", 0, intense);
    e.types[0].rate = 0.0f;
    e.types[0].burst = count;
    e.types[0].speedMin = e.types[0].speedMax = 0.0f;
    e.types[0].sizeStart = e.types[0].sizeEnd = size;
    e.types[0].colorStart = e.types[0].colorEnd = 0xFFFFFFFF;
    f.root.emitters.push_back(e);
    return f;
}

TEST_F(ParticleDrawTest, LargeListIsDrawnWholeInBatchesThatFit)
{
    mFolder.Write("fx/burst.ptc", Bytes(BurstFile("atlas0.dds", magic::kMaxBurst, 4.0f)));
    mSystem->ReleaseAtlases();
    mSystem->Load("burst", &mRender);
    // With the primary vertex buffer free, and with it nearly full so that
    // the list goes to overflow buffers.
    for (uint32_t left : {0u, 100u})
    {
        SCOPED_TRACE(left);
        if (!mRender.IsSceneOpen())
        {
            ASSERT_TRUE(mRender.BeginFrame());
            ASSERT_EQ(mRender.BeginScene(), LWResultEnum::Ok);
        }
        if (left)
            FillPrimaryImageBuffer(mRender, left);
        std::unique_ptr<ParticleEmitter> e = Create("burst");
        e->SetState(ParticlePlaying);
        Play(*e, 1);
        int count = 0;
        {
            Graphics g(&mRender);
            g.DrawParticles(e.get()).Outputs(&count);
        }
        EXPECT_EQ(int(magic::kMaxBurst), count);
        uint32_t draws = 0;
        EXPECT_EQ(2 * magic::kMaxBurst, IndexedTriangles(EndFrame(), &draws));
        EXPECT_EQ(left ? 2u : 1u, draws); // two overflow buffers, else one run
    }
}

TEST_F(ParticleDrawTest, ListOfAMissingAtlasIsSkipped)
{
    std::unique_ptr<ParticleEmitter> e = Create("spark"); // atlas 2 failed to load
    e->SetState(ParticlePlaying);
    Play(*e, 20);
    Graphics g(&mRender);
    int count = -1;
    g.DrawParticles(e.get()).Outputs(&count);
    EXPECT_EQ(0, count);
    EXPECT_EQ(0u, CountCalls(EndFrame(), "drawindexed"));
}

// On the real device: one particle of a solid red atlas over blue.
class ParticlePixelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder.WorkIn();
        mFolder.Write("fx/red.dds", SolidDds(8, 8, 0xFFFF0000));
        ASSERT_EQ(::test::StartRender(mRender, 16, 16), LWResultEnum::Ok);
        ASSERT_EQ(mRender.CreateRenderTarget(16, 16, mTarget, true), LWResultEnum::Ok);
        delete ParticleSystem::Existing();
        mSystem = ParticleSystem::Instance();
        mSystem->SetFolder("fx/");
    }
    void TearDown() override
    {
        mSystem->ReleaseAtlases();
        delete mSystem;
        mTarget.reset();
    }

    // A file "<name>.ptc" holding one still 6 px particle, emitter <name>, on
    // the file's only atlas.
    void WriteDot(const std::string& name, const std::string& atlas, bool intense)
    {
        magic::PtcFile f;
        f.atlases = {{atlas, 8, 8}};
        magic::EmitterDef e = Steady(name, 0, intense);
        e.types[0].rate = 0.0f;
        e.types[0].burst = 1;
        e.types[0].speedMin = e.types[0].speedMax = 0.0f;
        e.types[0].sizeStart = e.types[0].sizeEnd = 6.0f;
        e.types[0].colorStart = e.types[0].colorEnd = 0xFFFFFFFF;
        f.root.emitters.push_back(e);
        mFolder.Write("fx/" + name + ".ptc", Bytes(f));
    }

    // `count` still 6 px particles of the red atlas at the target's centre,
    // drawn alone; every one of them is drawn.
    std::vector<uint32_t> DrawBurst(uint32_t count, bool intense)
    {
        mFolder.Write("fx/burst.ptc", Bytes(BurstFile("red.dds", count, 6.0f, intense)));
        mSystem->ReleaseAtlases();
        mSystem->Load("burst", &mRender);
        return Draw("burst", count);
    }

    // The emitter of that name drawn alone at the target's centre over blue;
    // all `count` of its particles are drawn.
    std::vector<uint32_t> Draw(const std::string& name, uint32_t count = 1)
    {
        std::unique_ptr<ParticleEmitter> emitter = mSystem->CreateEmitter(name);
        EXPECT_TRUE(emitter);
        if (!emitter)
            return {};
        emitter->SetPosition({8, 8}, 1);
        emitter->SetState(ParticlePlaying);
        {
            Graphics g(mTarget.get());
            EXPECT_EQ(g.Clear(ClearTarget, Color(0, 0, 1, 1), 1.0f, 0), LWResultEnum::Ok);
            int drawn = 0;
            g.DrawParticles(emitter.get()).Outputs(&drawn);
            EXPECT_EQ(int(count), drawn);
        }
        return ::test::ReadSurface(static_cast<TextureDX9*>(mTarget->GetTexture())->GetSurface());
    }

    ::test::TempFolder mFolder;
    RenderDX9 mRender;
    std::unique_ptr<RenderTarget> mTarget;
    ParticleSystem* mSystem = nullptr;
};

TEST_F(ParticlePixelTest, LargestBurstReachesTheTarget)
{
    const std::vector<uint32_t> pixels = DrawBurst(magic::kMaxBurst, false);
    ASSERT_EQ(256u, pixels.size());
    EXPECT_EQ(0xFFFF0000u, pixels[8 * 16 + 8] | 0xFF000000u);
    EXPECT_EQ(0xFF0000FFu, pixels[0] | 0xFF000000u);
}

TEST_F(ParticlePixelTest, ParticleCoversItsCentreInItsBlendMode)
{
    for (bool intense : {false, true})
    {
        const std::vector<uint32_t> pixels = DrawBurst(1, intense);
        ASSERT_EQ(256u, pixels.size());
        // Whatever its turn, a 6 px square covers the 2 x 2 centre and stays
        // clear of the target's corners.
        const uint32_t centre = intense ? 0xFFFF00FFu : 0xFFFF0000u; // red added to blue, or over it
        for (int y : {7, 8})
            for (int x : {7, 8})
                EXPECT_EQ(centre, pixels[y * 16 + x] | 0xFF000000u) << intense << " at " << x << ", " << y;
        for (int i : {0, 15, 240, 255})
            EXPECT_EQ(0xFF0000FFu, pixels[size_t(i)] | 0xFF000000u) << intense;
    }
}

// A second file's lists number their atlases from its own first one, so its
// particles keep its pictures, and the first file's keep theirs.
TEST_F(ParticlePixelTest, EachFileDrawsWithItsOwnAtlases)
{
    mFolder.Write("fx/green.dds", SolidDds(8, 8, 0xFF00FF00));
    WriteDot("dot", "red.dds", false);
    WriteDot("leaf", "green.dds", false);
    mSystem->Load("dot", &mRender);
    mSystem->Load("leaf", &mRender);
    ASSERT_EQ(2u, mSystem->GetAtlasCount());
    const struct
    {
        const char* emitter;
        uint32_t centre;
    } cases[] = {{"leaf", 0xFF00FF00u}, {"dot", 0xFFFF0000u}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.emitter);
        const std::vector<uint32_t> pixels = Draw(c.emitter);
        ASSERT_EQ(256u, pixels.size());
        EXPECT_EQ(c.centre, pixels[8 * 16 + 8] | 0xFF000000u);
    }
}
}
}
