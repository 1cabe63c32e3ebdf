/*
 * Drives the particle library through its Magic_ calls on small effects built in memory, with no
 * files on disk. Open turns a PtcFile into bytes and a file handle; an emitter is then loaded by
 * name from the current folder, started with Magic_EmitterToInterval1 and stepped by Magic_Update.
 * Read copies what a renderer would draw into a Frame, so tests can compare counts, positions or
 * raw bytes. EmitterTest keeps the handles and unloads its emitters before it closes the file.
 */
#include "Platform/Magic/Magic.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Platform/Magic/SampleEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The effect passes through the real writer and reader, so a definition the reader refuses shows
// up as a handle of 0.
HM_FILE Open(const magic::PtcFile& f)
{
    std::vector<uint8_t> bytes = magic::WritePtc(f);
    const HM_FILE file = Magic_OpenFileInMemory(bytes.data(), bytes.size());
    std::fill(bytes.begin(), bytes.end(), 0); // the library keeps its own copy
    return file;
}

// Every particle of every list, as read by a renderer.
struct Frame
{
    std::vector<MAGIC_RENDERING> lists;
    // Flattened in list order: the first lists[0].count entries belong to lists[0], and back() is
    // the last particle of the last list.
    std::vector<MAGIC_PARTICLE_VERTEXES> particles;
    size_t Count() const { return particles.size(); }
};

// Magic_GetNextParticleVertexes takes no emitter, so it goes on from the list created last. One
// walk has to end before the next starts, which is why tests compare two finished Frames.
Frame Read(HM_EMITTER e)
{
    Frame frame;
    MAGIC_RENDERING list;
    Magic_CreateFirstRenderedParticlesList(e, &list);
    // A count of 0 ends the walk. An emitter with nothing alive gives it at once and the Frame
    // stays empty.
    while (list.count)
    {
        frame.lists.push_back(list);
        MAGIC_PARTICLE_VERTEXES v;
        for (int i = 0; i < list.count; ++i)
        {
            EXPECT_TRUE(Magic_GetNextParticleVertexes(&v));
            frame.particles.push_back(v);
        }
        // One call beyond the count must fail, so the count and the library's cursor have to
        // agree.
        EXPECT_FALSE(Magic_GetNextParticleVertexes(&v));
        Magic_CreateNextRenderedParticlesList(&list);
    }
    return frame;
}

// The mean of the four corners gives the particle's position whatever its spin or size.
MAGIC_POSITION Centre(const MAGIC_PARTICLE_VERTEXES& p)
{
    MAGIC_POSITION c{0, 0};
    for (const MAGIC_VERTEX& v : p.corner)
        c.x += v.x / 4, c.y += v.y / 4;
    return c;
}

// The default of 10 ms equals the updateStep of SteadyEmitter, so one call is one simulation step
// and 25 steps are 250 ms. The result of Magic_Update is dropped here; tests that watch for the
// end call it themselves.
void Advance(HM_EMITTER e, int steps, double ms = 10.0)
{
    for (int i = 0; i < steps; ++i)
        Magic_Update(e, ms);
}

// An emitter of one steady type, started.
class EmitterTest : public testing::Test
{
protected:
    HM_EMITTER Make(const magic::EmitterDef& def, int loop = MAGIC_NOLOOP)
    {
        magic::PtcFile f;
        f.root.emitters.push_back(def);
        mFile = Open(f);
        // The name given to Magic_LoadEmitter is looked up in the current folder, so the root is
        // chosen first.
        Magic_SetCurrentFolder(mFile, "");
        const HM_EMITTER e = Magic_LoadEmitter(mFile, def.name.c_str());
        Magic_SetLoopMode(e, loop);
        Magic_EmitterToInterval1(e, 1.0f);
        mEmitters.push_back(e);
        return e;
    }
    // A birth every 50 ms and, once the first particles reach 0.5 s, ten alive. The interval lasts
    // 2 s.
    HM_EMITTER Steady(int loop = MAGIC_NOLOOP) { return Make(test::SteadyEmitter("e", 20.0f, 0.5f, 2.0f), loop); }

    // A test that closes the file or unloads an emitter itself must zero mFile or clear mEmitters,
    // or the handle would be released again here.
    void TearDown() override
    {
        for (HM_EMITTER e : mEmitters)
            Magic_UnloadEmitter(e);
        Magic_CloseFile(mFile);
    }

    HM_FILE mFile = 0;
    std::vector<HM_EMITTER> mEmitters;
};

TEST(MagicFile, DamagedBytesAreLoggedAndRefused)
{
    ::test::LogCapture::Clear();
    // The tag is right and the bytes after the 9 are zero, so the little-endian version reads 9
    // and the refusal comes from the version check, not the tag.
    const uint8_t junk[16] = {'L', 'W', 'P', 'T', 9};
    EXPECT_EQ(0, Magic_OpenFileInMemory(junk, sizeof junk));
    EXPECT_EQ(0, Magic_OpenFileInMemory(nullptr, 0));
    EXPECT_TRUE(::test::LogCapture::Contains(L"particle file refused: unsupported version 9"));
    EXPECT_EQ(0, Magic_LoadEmitter(0, "flame"));
    EXPECT_EQ(0, Magic_GetStaticAtlasCount(0));
}

// The walk a loader makes: into every folder and back out, by name.
void Walk(HM_FILE file, const char* folder, const std::string& prefix, std::vector<std::string>& out)
{
    // The outermost call passes "" for the root; deeper calls pass a name relative to the folder
    // being searched.
    Magic_SetCurrentFolder(file, folder);
    // Each level has its own search data, so the outer search resumes where it was after the
    // recursion.
    MAGIC_FIND_DATA data;
    for (const char* name = Magic_FindFirst(file, &data, MAGIC_FOLDER | MAGIC_EMITTER); name;
         name = Magic_FindNext(file, &data))
    {
        if (data.emitter == 0)
            Walk(file, name, prefix + name + "/", out);
        else
        {
            HM_EMITTER e = Magic_LoadEmitter(file, name);
            // A failed load is kept in the text, so it breaks the caller's comparison instead of
            // going unnoticed.
            out.push_back(prefix + name + (e ? "" : " (not loaded)"));
            Magic_UnloadEmitter(e);
        }
    }
    // Emitters load from the current folder, so the caller's folder must be restored: otherwise
    // "smoke" would be looked up in "misc/deep" and not be found.
    Magic_SetCurrentFolder(file, "..");
}

TEST(MagicFile, WalkRecursesAndResumesEachFolder)
{
    const HM_FILE file = Open(test::SampleFile());
    ASSERT_GT(file, 0);
    std::vector<std::string> found;
    Walk(file, "", "", found);
    EXPECT_EQ((std::vector<std::string>{"fire/flame", "misc/deep/flame", "misc/smoke"}), found);

    MAGIC_FIND_DATA data;
    // Relative to the root, where the walk ended.
    ASSERT_TRUE(Magic_SetCurrentFolder(file, "misc"));
    EXPECT_STREQ("deep", Magic_FindFirst(file, &data, MAGIC_FOLDER));
    EXPECT_EQ(MAGIC_FOLDER, data.type);
    EXPECT_EQ(nullptr, Magic_FindNext(file, &data));
    EXPECT_STREQ("smoke", Magic_FindFirst(file, &data, MAGIC_EMITTER));
    EXPECT_EQ(1, data.emitter);
    // A leading slash starts from the root, although the current folder is "misc".
    EXPECT_TRUE(Magic_SetCurrentFolder(file, "/misc/deep"));
    EXPECT_STREQ("flame", Magic_FindFirst(file, &data, MAGIC_EMITTER));
    EXPECT_FALSE(Magic_SetCurrentFolder(file, "nothing"));
    EXPECT_EQ(0, Magic_LoadEmitter(file, "smoke")); // not in this folder
    EXPECT_TRUE(Magic_CloseFile(file));
    EXPECT_FALSE(Magic_SetCurrentFolder(file, ""));
}

TEST(MagicFile, AtlasesAndTextureName)
{
    const HM_FILE file = Open(test::SampleFile());
    EXPECT_STREQ("atlas.png", Magic_GetFileName(file));
    EXPECT_TRUE(Magic_HasTextures(file));
    ASSERT_EQ(2, Magic_GetStaticAtlasCount(file));
    MAGIC_STATIC_ATLAS atlas;
    // Indexes start at 0, so with two atlases 1 is the last valid one, and both 2 and -1 are
    // refused.
    ASSERT_TRUE(Magic_GetStaticAtlas(file, 1, &atlas));
    EXPECT_STREQ("atlas1.png", atlas.file);
    EXPECT_EQ(32, atlas.width);
    EXPECT_FALSE(Magic_GetStaticAtlas(file, 2, &atlas));
    EXPECT_FALSE(Magic_GetStaticAtlas(file, -1, &atlas));
    Magic_CloseFile(file);

    magic::PtcFile bare;
    const HM_FILE none = Open(bare);
    EXPECT_EQ(nullptr, Magic_GetFileName(none));
    EXPECT_FALSE(Magic_HasTextures(none));
    Magic_CloseFile(none);
}

TEST_F(EmitterTest, EmittersOutliveTheirFile)
{
    const HM_EMITTER e = Steady();
    Magic_CloseFile(mFile);
    // Keeps TearDown from closing the same handle again.
    mFile = 0;
    Advance(e, 30);
    // 300 ms at one birth every 50 ms gives six, none of them old enough to die.
    EXPECT_EQ(6u, Read(e).Count());
}

TEST_F(EmitterTest, CountFollowsRateAndLife)
{
    // 20 a second living 0.5 s: one every 50 ms, ten alive once the first die.
    const HM_EMITTER e = Steady();
    EXPECT_TRUE(Magic_InInterval(e));
    EXPECT_EQ(0u, Read(e).Count());
    Advance(e, 25);
    EXPECT_EQ(5u, Read(e).Count());
    Advance(e, 75);
    // After 1 s twenty have been born and the first ten are dead. From here births and deaths
    // balance.
    EXPECT_EQ(10u, Read(e).Count());
    Advance(e, 50);
    EXPECT_EQ(10u, Read(e).Count());
}

TEST_F(EmitterTest, SameSeedSameParticles)
{
    const HM_EMITTER a = Steady();
    const HM_EMITTER b = Steady();
    Advance(a, 40);
    Advance(b, 40);
    const Frame fa = Read(a), fb = Read(b);
    // The counts must agree before memcmp reads that many particles from both frames. The
    // comparison is bit for bit, so it allows no rounding difference.
    ASSERT_EQ(fa.Count(), fb.Count());
    ASSERT_GT(fa.Count(), 0u);
    EXPECT_EQ(0, std::memcmp(fa.particles.data(), fb.particles.data(),
                             fa.Count() * sizeof(MAGIC_PARTICLE_VERTEXES)));

    Magic_EmitterToInterval1(a, 1.0f); // a restart replays the same particles
    Advance(a, 40);
    const Frame again = Read(a);
    EXPECT_EQ(0, std::memcmp(fa.particles.data(), again.particles.data(),
                             fa.Count() * sizeof(MAGIC_PARTICLE_VERTEXES)));
}

TEST_F(EmitterTest, DuplicatePlaysOnLikeTheOriginal)
{
    const HM_EMITTER a = Steady(MAGIC_LOOP);
    // 330 ms falls between the births at 300 and 350 ms, so the copy must take over the 30 ms
    // already waited as well as the live particles and the random state.
    Advance(a, 33);
    const HM_EMITTER copy = Magic_DuplicateEmitter(a);
    mEmitters.push_back(copy);
    EXPECT_TRUE(Magic_InInterval(copy));
    Advance(a, 20);
    Advance(copy, 20);
    const Frame fa = Read(a), fc = Read(copy);
    ASSERT_EQ(fa.Count(), fc.Count());
    EXPECT_EQ(0, std::memcmp(fa.particles.data(), fc.particles.data(),
                             fa.Count() * sizeof(MAGIC_PARTICLE_VERTEXES)));
    EXPECT_EQ(0, Magic_DuplicateEmitter(0));
}

TEST_F(EmitterTest, InterruptLetsLiveParticlesFinish)
{
    const HM_EMITTER e = Steady(MAGIC_LOOP);
    Advance(e, 100);
    ASSERT_EQ(10u, Read(e).Count());
    Magic_SetInterrupt(e, true);
    EXPECT_TRUE(Magic_IsInterrupt(e));
    size_t last = 10;
    bool ended = false;
    // The youngest particle is at most 0.5 s from its death, which is 50 steps, so 60 steps are
    // enough to see the end.
    for (int i = 0; i < 60 && !ended; ++i)
    {
        ended = !Magic_Update(e, 10.0);
        const size_t now = Read(e).Count();
        EXPECT_LE(now, last); // nothing new
        last = now;
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(0u, last);
    EXPECT_FALSE(Magic_InInterval(e));
    EXPECT_FALSE(Magic_Update(e, 10.0));

    Magic_SetInterrupt(e, false); // a restart plays again
    Magic_EmitterToInterval1(e, 1.0f);
    Advance(e, 25);
    EXPECT_EQ(5u, Read(e).Count());
}

TEST_F(EmitterTest, StopClearsAtOnce)
{
    const HM_EMITTER e = Steady(MAGIC_LOOP);
    Advance(e, 30);
    EXPECT_TRUE(Magic_Stop(e));
    EXPECT_EQ(0u, Read(e).Count());
    EXPECT_FALSE(Magic_InInterval(e));
    EXPECT_FALSE(Magic_Update(e, 10.0));
}

TEST_F(EmitterTest, LoopModesAtTheEndOfTheInterval)
{
    // Interval 2 s, life 0.5 s, a burst of 3 at every start of the interval.
    magic::EmitterDef def = test::SteadyEmitter("e", 20.0f, 0.5f, 2.0f);
    def.types[0].burst = 3;
    struct Case
    {
        int mode;
        bool runningAt3s;
        size_t countAt3s;
    };
    for (const Case& c : {Case{MAGIC_NOLOOP, false, 0}, Case{MAGIC_LOOP, true, 10}, Case{MAGIC_FOREVER, true, 10}})
    {
        const HM_EMITTER e = Make(def, c.mode);
        // The burst is there before the first update, since starting the emitter already begins an
        // interval.
        EXPECT_EQ(3u, Read(e).Count()) << c.mode;
        Advance(e, 190);
        // At 1.9 s the burst of the start is long dead and only the steady ten remain.
        EXPECT_EQ(10u, Read(e).Count()) << c.mode;
        Advance(e, 10); // the interval ends; looping bursts again
        // At 2 s MAGIC_LOOP begins a new interval: 10 + 3 = 13. MAGIC_FOREVER runs on without a
        // new start, and under MAGIC_NOLOOP the ten last born are still alive.
        EXPECT_EQ(c.mode == MAGIC_LOOP ? 13u : 10u, Read(e).Count()) << c.mode;
        // At 3 s the second burst has died too, and without a loop the last particles ended by
        // about 2.5 s.
        Advance(e, 100);
        EXPECT_EQ(c.runningAt3s, Magic_InInterval(e)) << c.mode;
        EXPECT_EQ(c.runningAt3s, Magic_Update(e, 10.0)) << c.mode;
        EXPECT_EQ(c.countAt3s, Read(e).Count()) << c.mode;
    }
}

TEST_F(EmitterTest, InterpolationOffSimulatesWholeStepsOnly)
{
    const HM_EMITTER e = Steady();
    EXPECT_TRUE(Magic_IsInterpolationMode(e)); // the file's setting
    Magic_SetInterpolationMode(e, false);
    EXPECT_FALSE(Magic_IsInterpolationMode(e));
    EXPECT_EQ(10.0, Magic_GetUpdateTime(e));
    // The 5 ms left over are carried along; with the next 4 and 1 ms they make up the fifth step.
    Advance(e, 5, 9.0); // 45 ms: four whole steps
    Advance(e, 1, 4.0); // 49 ms: still four
    EXPECT_EQ(0u, Read(e).Count());
    Advance(e, 1, 1.0); // 50 ms: the fifth step emits
    EXPECT_EQ(1u, Read(e).Count());
}

TEST_F(EmitterTest, PositionModesAndDirection)
{
    magic::EmitterDef def = test::SteadyEmitter("e", 20.0f, 0.5f, 2.0f);
    // With no spread, no spawn radius and a single speed, the path can be worked out exactly.
    def.types[0].spread = 0.0f;
    def.types[0].spawnRadius = 0.0f;
    def.types[0].speedMin = def.types[0].speedMax = 100.0f;
    const HM_EMITTER e = Make(def, MAGIC_LOOP);
    MAGIC_POSITION at{100, 200};
    Magic_SetEmitterPositionMode(e, 1);
    Magic_SetEmitterPosition(e, &at);
    MAGIC_POSITION got;
    ASSERT_TRUE(Magic_GetEmitterPosition(e, &got));
    EXPECT_EQ(100.0f, got.x);
    EXPECT_EQ(200.0f, got.y);

    Magic_SetEmitterDirection(e, 90.0f); // to the right
    Advance(e, 5);
    MAGIC_POSITION p = Centre(Read(e).particles.at(0));
    EXPECT_NEAR(100.0f, p.x, 1e-3f); // born this step at the emitter
    Advance(e, 10);
    // Entry 0 is still the oldest particle, now 100 ms old, though two more have been born since.
    p = Centre(Read(e).particles.at(0));
    EXPECT_NEAR(110.0f, p.x, 0.01f); // 0.1 s at 100 px/s
    EXPECT_NEAR(200.0f, p.y, 0.01f);

    at = {100, 300}; // mode 1: the particles come along
    Magic_SetEmitterPosition(e, &at);
    EXPECT_NEAR(300.0f, Centre(Read(e).particles.at(0)).y, 0.01f);

    Magic_SetEmitterPositionMode(e, 0); // mode 0: they stay
    at = {100, 0};
    Magic_SetEmitterPosition(e, &at);
    EXPECT_NEAR(300.0f, Centre(Read(e).particles.at(0)).y, 0.01f);
}

TEST_F(EmitterTest, ListsSplitByAtlasAndBlendAndCarryTheFrame)
{
    magic::EmitterDef def = test::SteadyEmitter("e", 20.0f, 0.5f, 2.0f);
    magic::ParticleType second = def.types[0];
    second.atlasIndex = 1;
    second.intense = true;
    second.u0 = 0.5f, second.v0 = 0.25f, second.u1 = 0.75f, second.v1 = 0.5f;
    magic::ParticleType silent = def.types[0];
    silent.rate = 0.0f;
    def.types = {def.types[0], silent, second};
    magic::PtcFile f;
    f.atlases = {{"a", 8, 8}, {"b", 8, 8}};
    f.root.emitters.push_back(def);
    mFile = Open(f);
    // No folder is set here: a newly opened file starts at its root.
    const HM_EMITTER e = Magic_LoadEmitter(mFile, "e");
    mEmitters.push_back(e);
    Magic_EmitterToInterval1(e, 1.0f);
    Advance(e, 5);

    const Frame frame = Read(e);
    ASSERT_EQ(2u, frame.lists.size()); // the type without particles gives no list
    EXPECT_EQ(0, frame.lists[0].texture_id);
    EXPECT_FALSE(frame.lists[0].intense);
    EXPECT_EQ(1, frame.lists[1].texture_id);
    EXPECT_TRUE(frame.lists[1].intense);
    const MAGIC_PARTICLE_VERTEXES& p = frame.particles.back();
    EXPECT_EQ(0.5f, p.corner[0].u);
    EXPECT_EQ(0.25f, p.corner[0].v);
    EXPECT_EQ(0.75f, p.corner[2].u);
    EXPECT_EQ(0.5f, p.corner[2].v);
    EXPECT_EQ(0xFFFF8000u, p.color); // born this step: the start colour
    // An 8 px square whatever its turn.
    EXPECT_NEAR(8.0f, std::hypot(p.corner[1].x - p.corner[0].x, p.corner[1].y - p.corner[0].y), 1e-3f);
    // Edge lengths are measured rather than coordinates, because the spin may have turned the
    // square.
    EXPECT_NEAR(8.0f, std::hypot(p.corner[2].x - p.corner[1].x, p.corner[2].y - p.corner[1].y), 1e-3f);

    Magic_UnloadEmitter(e); // reading an unloaded emitter ends the walk
    mEmitters.clear();
    MAGIC_RENDERING list;
    MAGIC_PARTICLE_VERTEXES v;
    // The call itself succeeds; the count of 0 is what tells a renderer that there is nothing to
    // draw.
    EXPECT_TRUE(Magic_CreateFirstRenderedParticlesList(e, &list));
    EXPECT_EQ(0, list.count);
    EXPECT_FALSE(Magic_GetNextParticleVertexes(&v));
}

TEST_F(EmitterTest, OddTimeStepsAreBounded)
{
    const HM_EMITTER e = Steady(MAGIC_LOOP);
    // Negative, zero and NaN steps move no time forward, yet the emitter still reports that it is
    // running.
    for (double ms : {-5.0, 0.0, std::nan("")})
        EXPECT_TRUE(Magic_Update(e, ms));
    EXPECT_EQ(0u, Read(e).Count());
    EXPECT_TRUE(Magic_Update(e, 1e12)); // a long pause advances one second at most
    EXPECT_EQ(10u, Read(e).Count());
}
}
