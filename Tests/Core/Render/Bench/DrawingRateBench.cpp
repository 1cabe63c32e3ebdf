// Drawing rate of the game's real path on a real device: render::Graphics
// over RenderDX9 (BeginFrame, BeginScene, clear, the draws, EndScene,
// Present, ExecuteCommands), beside SDL2's own SDL_Renderer (its OpenGL
// driver, batching on) drawing the same quads, in the same run. Frames of the
// two alternate in blocks, each block waited for to the end, so both see the
// same machine load. Counters: engine_fps, sdl_fps, ratio (engine / SDL) and
// the engine's OpenGL draws per frame.
//
// Workloads: 10,000 alpha-blended quads from one 32 x 32 texture at 32 px and
// at 4 px; 5,000 live particles in one emitter and in 34 emitters; 4,000
// glyphs of text.

#include "Core/Render/BMFont.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Resource/ResourceManager.h"
#include "Platform/D3D9/GL.h"
#include "Platform/Magic/PtcFormat.h"
#include "Tests/Support/ImageFiles.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestRender.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Both sides open their window at this size, and the modulo arithmetic that places quads and
// clouds is based on it, so the content stays inside the window.
constexpr int kWidth = 1366;
constexpr int kHeight = 768;
constexpr int kQuads = 10000;
// glFinish is called once per block rather than per frame, so the cost of waiting is spread over 8
// frames.
constexpr int kFramesPerBlock = 8;
constexpr int kParticles = 5000;
constexpr int kGlyphColumns = 100;
constexpr int kGlyphRows = 40;
// GlyphFont writes the cell size as the literals 8 and 12 and the page size as 128 x 24, and the
// text benchmark steps by the same advance. A change here has to be carried into those strings.
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 12;
constexpr int kGlyphCount = 32; // 'A' onwards, 16 a row on the page

// 32 x 32 pixels of varied colour and alpha.
std::vector<uint32_t> QuadPixels()
{
    // Each value is 0xAARRGGBB. Alpha runs from 64 to 255, so no pixel is fully transparent, and
    // the colour is the middle 24 bits of a multiplication that wraps in 32 bits. For i = 1 alpha
    // is 64 + 7 = 71 (0x47) and the pixel is 0x479E3779.
    std::vector<uint32_t> pixels(32 * 32);
    for (uint32_t i = 0; i < pixels.size(); ++i)
        pixels[i] = ((64u + (i * 7u) % 192u) << 24) | ((i * 2654435761u) >> 8 & 0xFFFFFFu);
    return pixels;
}

// A font page of 16 x 2 glyph cells, each an outlined box with a bar whose
// place depends on the glyph.
std::vector<uint32_t> GlyphPage()
{
    const int w = 16 * kGlyphWidth, h = 2 * kGlyphHeight;
    // The background is white with zero alpha, so filtering across a glyph's edge would change
    // only alpha and never darken the colour.
    std::vector<uint32_t> pixels(size_t(w) * h, 0x00FFFFFFu);
    for (int g = 0; g < kGlyphCount; ++g)
    {
        const int x0 = (g % 16) * kGlyphWidth, y0 = (g / 16) * kGlyphHeight;
        // The loops leave a transparent margin of one pixel around each cell, which keeps
        // neighbouring glyphs apart. The bar falls on rows 2 to 9, between the outline's rows 1
        // and 10. Glyph 17 has its cell at (8, 12) and its bar on cell row 3, which is page row
        // 15. Glyphs eight apart look alike.
        for (int y = 1; y < kGlyphHeight - 1; ++y)
            for (int x = 1; x < kGlyphWidth - 1; ++x)
                if (x == 1 || x == kGlyphWidth - 2 || y == 1 || y == kGlyphHeight - 2 || y == 2 + g % 8)
                    pixels[size_t(y0 + y) * w + x0 + x] = 0xFFFFFFFFu;
    }
    return pixels;
}

// Describes the page of GlyphPage in BMFont's XML form, with the same cell arithmetic: glyph 17
// becomes id 82 at x 8, y 12. The advance of 8, zero offsets and line height of 14 are what
// BM_Text4000Glyphs repeats by hand for SDL, so the two must change together.
std::string GlyphFont()
{
    std::string chars;
    for (int g = 0; g < kGlyphCount; ++g)
        chars += "<char id=\"" + std::to_string('A' + g) + "\" x=\"" + std::to_string((g % 16) * kGlyphWidth) +
                 "\" y=\"" + std::to_string((g / 16) * kGlyphHeight) + "\" width=\"8\" height=\"12\" xoffset=\"0\" "
                 "yoffset=\"0\" xadvance=\"8\" page=\"0\" chnl=\"15\"/>\n";
    return "<font>\n<info face=\"Bench\" size=\"14\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" "
           "stretchH=\"100\" smooth=\"0\" aa=\"1\" padding=\"0,0,0,0\" spacing=\"0,0\" outline=\"0\"/>\n"
           "<common lineHeight=\"14\" base=\"12\" scaleW=\"128\" scaleH=\"24\" pages=\"1\" packed=\"0\" "
           "alphaChnl=\"0\" redChnl=\"4\" greenChnl=\"4\" blueChnl=\"4\"/>\n"
           "<pages><page id=\"0\" file=\"bench_0.png\"/></pages>\n<chars>\n" +
           chars + "</chars>\n</font>\n";
}

// 4,000 glyphs in 40 lines of 100.
std::wstring GlyphText()
{
    std::wstring text;
    for (int row = 0; row < kGlyphRows; ++row)
    {
        // Each row starts seven letters further on, modulo 32, so lines differ: row 0 starts with
        // 'A', row 1 with 'H'. Every character stays within the 32 glyphs the font defines.
        for (int column = 0; column < kGlyphColumns; ++column)
            text += wchar_t(L'A' + (row * 7 + column) % kGlyphCount);
        // Newlines go between rows only, so the text holds 4,000 glyphs and 39 newlines.
        if (row + 1 < kGlyphRows)
            text += L'\n';
    }
    return text;
}

// Still particles of an 8 px atlas picture: a burst of `count` spread over a
// circle, living a minute.
magic::EmitterDef ParticleCloud(const std::string& name, uint32_t count, float radius)
{
    magic::EmitterDef e;
    e.name = name;
    e.seed = 11;
    e.duration = 60.0f;
    e.updateStep = 10.0f;
    magic::ParticleType t;
    t.burst = count;
    // Equal limits give every particle the same life, far longer than the 0.01 the emitter is
    // advanced by, so the count does not fall while frames are measured.
    t.lifeMin = t.lifeMax = 59.0f;
    t.sizeStart = t.sizeEnd = 8.0f;
    // Alpha is 0xC0, or 192 of 255, so the particles need blending as the quads do.
    t.colorStart = t.colorEnd = 0xC0FFFFFF;
    t.spinMin = -90.0f, t.spinMax = 90.0f;
    t.spawnRadius = radius;
    e.types.push_back(t);
    return e;
}

// SDL2's own renderer on a hidden window of the same size.
class SdlScene
{
public:
    bool Create()
    {
        // SDL reads these hints when the renderer is created, so they have to be set before
        // SDL_CreateRenderer.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        mWindow = SDL_CreateWindow("SDL_Renderer", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        mRenderer = mWindow ? SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        // The renderer made its own context current.
        d3d9::D3D9ForgetCurrentContext();
        // A hint does not force the driver, so the name is checked: a run on another driver counts
        // as a failed start. The name is read only after SDL_GetRendererInfo has filled the
        // structure.
        SDL_RendererInfo info{};
        return mRenderer && SDL_GetRendererInfo(mRenderer, &info) == 0 && std::string(info.name) == "opengl";
    }
    ~SdlScene()
    {
        // SDL_DestroyRenderer also frees the renderer's textures, so they must be destroyed before
        // it; the other way round would use freed pointers. The null checks cover a Create that
        // stopped halfway.
        for (SDL_Texture* texture : mTextures)
            SDL_DestroyTexture(texture);
        if (mRenderer)
            SDL_DestroyRenderer(mRenderer);
        if (mWindow)
            SDL_DestroyWindow(mWindow);
        // The benchmarks declare the engine scene first, so this destructor runs before the
        // engine's. The engine's teardown then must not assume its own context is still current.
        d3d9::D3D9ForgetCurrentContext();
    }

    // Uploads width x height pixels of 0xAARRGGBB, which is SDL's ARGB8888 layout, with a pitch of
    // 4 bytes a pixel. The scene keeps ownership and destroys the texture itself; callers only
    // borrow the pointer, which is null on failure.
    SDL_Texture* Texture(int width, int height, const std::vector<uint32_t>& pixels)
    {
        SDL_Texture* texture =
            SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
        if (!texture)
            return nullptr;
        SDL_UpdateTexture(texture, nullptr, pixels.data(), width * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        d3d9::D3D9ForgetCurrentContext();
        mTextures.push_back(texture);
        return texture;
    }

    void Frame(const std::function<void(SDL_Renderer*)>& draw)
    {
        // Opaque black, the same clear as the engine's Frame makes. The colour is set each time
        // because the clear uses the renderer's current draw colour.
        SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
        SDL_RenderClear(mRenderer);
        draw(mRenderer);
        SDL_RenderPresent(mRenderer);
    }

private:
    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    std::vector<SDL_Texture*> mTextures;
};

// The engine's renderer on its own hidden window, with data files in a
// temporary data root.
class EngineScene
{
public:
    bool Create()
    {
        // The working folder is entered first and the files are written before the renderer
        // starts, since LoadImage needs the picture to be there already. The font files are only
        // read later, by LoadFont.
        mFolder.WorkIn();
        mFolder.Write("img/quad.png", test::EncodePng(32, 32, QuadPixels()));
        mFolder.Write("fonts/bench_0.png", test::EncodePng(16 * kGlyphWidth, 2 * kGlyphHeight, GlyphPage()));
        mFolder.Write("fonts/bench.fnt", GlyphFont());
        return test::StartRender(mRender, kWidth, kHeight) == LWResultEnum::Ok &&
               mRender.LoadImage(L"img/quad", nullptr, mImage) == LWResultEnum::Ok;
    }
    ~EngineScene()
    {
        // Everything that was made with the renderer goes here, while mRender is still alive:
        // first the emitters, then the particle system that created them, then font and image.
        // Members are destroyed only after this body.
        mEmitters.clear();
        if (mParticles)
        {
            mParticles->ReleaseAtlases();
            delete mParticles;
        }
        mFont = resource::ResourcePtr();
        mImage.reset();
    }

    // Writes the definitions to a particle file with its atlas, loads it through the engine and
    // creates one playing emitter per definition, found by name. Returns false as soon as an
    // emitter is missing. mEmitters keeps the order of `emitters`.
    bool LoadParticles(const std::vector<magic::EmitterDef>& emitters)
    {
        magic::PtcFile file;
        file.textureName = "atlas.png";
        file.atlases = {{"atlas.png", 32, 32}};
        file.root.emitters = emitters;
        const std::vector<uint8_t> bytes = magic::WritePtc(file);
        mFolder.Write("fx/bench.ptc", std::string(bytes.begin(), bytes.end()));
        mFolder.Write("fx/atlas.png", test::EncodePng(32, 32, QuadPixels()));
        // Drops a particle system that already exists, so Instance() does not hand back one with
        // earlier contents. Deleting null does nothing.
        delete render::ParticleSystem::Existing();
        mParticles = render::ParticleSystem::Instance();
        mParticles->SetFolder("fx/");
        mParticles->Load("bench", &mRender);
        for (const magic::EmitterDef& def : emitters)
        {
            mEmitters.emplace_back(mParticles->CreateEmitter(def.name));
            if (!mEmitters.back())
                return false;
            mEmitters.back()->SetState(render::ParticlePlaying);
            // The only time the emitters are advanced. No frame updates them, so every engine
            // frame draws the same particles, and the vertex list taken once for SDL stays valid.
            mEmitters.back()->Update(0.01);
        }
        return true;
    }

    // The returned pointer is borrowed: mFont holds the resource, so the font is usable only while
    // this scene lives. The renderer is set before Load, and null means the font was not found or
    // did not load.
    render::Font* LoadFont()
    {
        mFont = resource::ResourceManager::Instance()->Get<render::BMFont>(L"fonts/bench");
        render::BMFont* font = mFont.As<render::BMFont>();
        if (!font)
            return nullptr;
        font->SetRender(&mRender);
        return font->Load() == LWResultEnum::Ok ? font : nullptr;
    }

    // Draws one whole engine frame and returns false at the first step that fails, skipping the
    // later ones.
    bool Frame(const std::function<void(render::Graphics&)>& draw)
    {
        if (!mRender.BeginFrame() || Failed(mRender.BeginScene()))
            return false;
        {
            // The inner braces end the life of `g` before EndScene is called.
            render::Graphics g(&mRender);
            g.Clear(render::ClearTarget, render::Color(0, 0, 0, 1), 1.0f, 0);
            draw(g);
        }
        return !Failed(mRender.EndScene()) && !Failed(mRender.Present()) && !Failed(mRender.ExecuteCommands());
    }

    // A running total, so callers subtract an earlier reading to get the draws of a span of
    // frames.
    uint64_t DrawCalls() const { return d3d9::D3D9DrawCallCount(mRender.GetDevice()); }
    render::Image* QuadImage() const { return mImage.get(); }
    const std::vector<std::unique_ptr<render::ParticleEmitter>>& Emitters() const { return mEmitters; }

private:
    test::TempFolder mFolder;
    render::RenderDX9 mRender;
    std::unique_ptr<render::Image> mImage;
    render::ParticleSystem* mParticles = nullptr;
    std::vector<std::unique_ptr<render::ParticleEmitter>> mEmitters;
    resource::ResourcePtr mFont;
};

using Clock = std::chrono::steady_clock;

// Starts both renderers and gives SDL's side its texture; null (the benchmark
// skipped) when something failed.
SDL_Texture* Start(benchmark::State& state, EngineScene& engine, SdlScene& sdl, int width, int height,
                   const std::vector<uint32_t>& pixels)
{
    // The short circuit leaves SDL untouched when the engine fails to start. Callers must return
    // on null, because the state has already been marked as skipped.
    SDL_Texture* texture = engine.Create() && sdl.Create() ? sdl.Texture(width, height, pixels) : nullptr;
    if (!texture)
        state.SkipWithError("a renderer could not be started");
    return texture;
}

// Runs blocks of frames of each side in turn, waiting for each block's last
// frame to be drawn, and reports both rates.
void Compare(benchmark::State& state, EngineScene& engine, const std::function<void(render::Graphics&)>& engineDraw,
             SdlScene& sdl, const std::function<void(SDL_Renderer*)>& sdlDraw)
{
    // One frame each first: shaders linked, buffers made.
    if (!engine.Frame(engineDraw))
    {
        state.SkipWithError("an engine frame failed");
        return;
    }
    // glFinish waits on the context that is current, so each side is finished before the other
    // takes over. These first two frames are not timed.
    glFinish();
    sdl.Frame(sdlDraw);
    glFinish();
    d3d9::D3D9ForgetCurrentContext();

    Clock::duration engineTime{}, sdlTime{};
    uint64_t frames = 0, draws = 0;
    // One iteration is 8 engine frames followed by 8 SDL frames, so the time the library itself
    // reports covers both sides. The separate rates are found only in the counters.
    for (auto _ : state)
    {
        const uint64_t drawsBefore = engine.DrawCalls();
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kFramesPerBlock; ++i)
            if (!engine.Frame(engineDraw))
            {
                state.SkipWithError("an engine frame failed");
                return;
            }
        glFinish();
        // This one reading ends the engine's span and starts SDL's. It is taken after glFinish, so
        // queued engine work is not charged to SDL.
        const Clock::time_point middle = Clock::now();
        draws += engine.DrawCalls() - drawsBefore;
        for (int i = 0; i < kFramesPerBlock; ++i)
            sdl.Frame(sdlDraw);
        glFinish();
        // SDL has made its context current, so the engine's layer must forget what it remembers
        // before the next block draws.
        d3d9::D3D9ForgetCurrentContext();
        sdlTime += Clock::now() - middle;
        engineTime += middle - start;
        // Counts the frames of one side, not both, since each side's time is divided into the same
        // number.
        frames += kFramesPerBlock;
    }
    // With 8 frames in 4 ms for the engine and in 8 ms for SDL, the rates are 2000 and 1000 and
    // the ratio is 2; above 1 the engine is faster.
    const double engineFps = double(frames) / std::chrono::duration<double>(engineTime).count();
    const double sdlFps = double(frames) / std::chrono::duration<double>(sdlTime).count();
    state.counters["engine_fps"] = engineFps;
    state.counters["sdl_fps"] = sdlFps;
    state.counters["ratio"] = engineFps / sdlFps;
    state.counters["gl_draws_per_frame"] = double(draws) / double(frames);
}

// 10,000 quads of `size` pixels (the texture's top-left part), unscaled on
// whole pixels.
void Quads(benchmark::State& state, int size)
{
    EngineScene engine;
    SdlScene sdl;
    SDL_Texture* texture = Start(state, engine, sdl, 32, 32, QuadPixels());
    if (!texture)
        return;
    std::vector<SDL_Rect> places(kQuads);
    // The modulo keeps each quad wholly inside the window. At size 32 the ranges are 1334 and 736,
    // so quad 100 lands at 1700 % 1334 = 366 and 2900 % 736 = 692. Both sides walk this list in
    // the same order, so overlapping quads blend alike.
    for (int q = 0; q < kQuads; ++q)
        places[q] = {(q * 17) % (kWidth - size), (q * 29) % (kHeight - size), size, size};
    const math::RectF part{0.0f, 0.0f, float(size), float(size)};
    render::Image* image = engine.QuadImage();
    Compare(
        state, engine,
        [&](render::Graphics& g) {
            for (const SDL_Rect& at : places)
                g.DrawImagePart(image, part).Translate(float(at.x), float(at.y));
        },
        sdl,
        [&](SDL_Renderer* r) {
            const SDL_Rect source{0, 0, size, size};
            for (const SDL_Rect& at : places)
                SDL_RenderCopy(r, texture, &source, &at);
        });
}

void BM_Quads32(benchmark::State& state)
{
    Quads(state, 32);
}
void BM_Quads4(benchmark::State& state)
{
    Quads(state, 4);
}

// The particles' quads as SDL geometry: the library's corners and colours,
// the atlas being the whole texture.
std::vector<SDL_Vertex> ParticleGeometry(const std::vector<std::unique_ptr<render::ParticleEmitter>>& emitters,
                                         std::vector<int>& indices)
{
    std::vector<SDL_Vertex> vertices;
    for (const auto& emitter : emitters)
    {
        MAGIC_RENDERING list;
        Magic_CreateFirstRenderedParticlesList(emitter->GetHandle(), &list);
        for (; list.count > 0; Magic_CreateNextRenderedParticlesList(&list))
        {
            MAGIC_PARTICLE_VERTEXES particle;
            for (int i = 0; i < list.count && Magic_GetNextParticleVertexes(&particle); ++i)
            {
                const int first = int(vertices.size());
                // The library's colour is 0xAARRGGBB while SDL_Color wants r, g, b, a: 0xC0FFFFFF
                // becomes 255, 255, 255, 192.
                const SDL_Color color{Uint8(particle.color >> 16), Uint8(particle.color >> 8), Uint8(particle.color),
                                      Uint8(particle.color >> 24)};
                for (const MAGIC_VERTEX& corner : particle.corner)
                    vertices.push_back({{corner.x, corner.y}, color, {corner.u, corner.v}});
                // Two triangles share the diagonal from corner 0 to corner 2. Adding `first` moves
                // them to this particle's corners: the second particle gives 4, 5, 6, 4, 6, 7.
                for (int k : {0, 1, 2, 0, 2, 3})
                    indices.push_back(first + k);
            }
        }
    }
    return vertices;
}

void Particles(benchmark::State& state, int emitterCount)
{
    EngineScene engine;
    SdlScene sdl;
    SDL_Texture* texture = Start(state, engine, sdl, 32, 32, QuadPixels());
    if (!texture)
        return;
    std::vector<magic::EmitterDef> defs;
    for (int e = 0; e < emitterCount; ++e)
    {
        // The remainder goes to the first emitters, so the total stays exactly 5,000. With 34
        // emitters that is 148 for the first two and 147 for the other 32.
        const uint32_t count = uint32_t(kParticles / emitterCount + (e < kParticles % emitterCount ? 1 : 0));
        defs.push_back(ParticleCloud("cloud" + std::to_string(e), count, emitterCount == 1 ? 360.0f : 60.0f));
    }
    if (!engine.LoadParticles(defs))
    {
        state.SkipWithError("the particle file did not load");
        return;
    }
    const auto& emitters = engine.Emitters();
    // Centres stay at least 80 from each edge, which leaves room for a cloud of radius 60. Emitter
    // 10 lands at 80 + 1970 % 1206 = 844 and 80 + 1310 % 608 = 174.
    for (size_t e = 0; e < emitters.size(); ++e)
        emitters[e]->SetPosition({float(80 + (e * 197) % (kWidth - 160)), float(80 + (e * 131) % (kHeight - 160))},
                                 1);
    // The single cloud has radius 360 and fits only around the centre, where half the height is
    // 384; the loop above put it at (80, 80).
    if (emitterCount == 1)
        emitters[0]->SetPosition({kWidth / 2.0f, kHeight / 2.0f}, 1);
    std::vector<int> indices;
    // Built once, after the positions are set and outside the timed frames, so SDL's time covers
    // submitting the vertices but not collecting them.
    const std::vector<SDL_Vertex> vertices = ParticleGeometry(emitters, indices);
    int drawn = 0;
    Compare(
        state, engine,
        [&](render::Graphics& g) {
            // Reset in every frame, so the counter ends up with the particles of the last engine
            // frame rather than a sum over the run.
            drawn = 0;
            for (const auto& emitter : emitters)
            {
                int count = 0;
                g.DrawParticles(emitter.get()).Outputs(&count);
                drawn += count;
            }
        },
        sdl,
        [&](SDL_Renderer* r) {
            // All emitters go out in one call, while the engine's side makes one DrawParticles
            // call per emitter.
            SDL_RenderGeometry(r, texture, vertices.data(), int(vertices.size()), indices.data(), int(indices.size()));
        });
    state.counters["particles_drawn"] = drawn;
    // Four vertices make one particle. Set beside particles_drawn, this shows whether the engine
    // drew all the live ones.
    state.counters["particles_live"] = double(vertices.size() / 4);
}

void BM_ParticlesOneEmitter(benchmark::State& state)
{
    Particles(state, 1);
}
void BM_Particles34Emitters(benchmark::State& state)
{
    Particles(state, 34);
}

void BM_Text4000Glyphs(benchmark::State& state)
{
    EngineScene engine;
    SdlScene sdl;
    SDL_Texture* page = Start(state, engine, sdl, 16 * kGlyphWidth, 2 * kGlyphHeight, GlyphPage());
    if (!page)
        return;
    render::Font* font = engine.LoadFont();
    if (!font)
    {
        state.SkipWithError("the font did not load");
        return;
    }
    const std::wstring text = GlyphText();
    // The same glyphs on SDL's side: a fixed advance of 8 and lines of 14.
    std::vector<std::pair<SDL_Rect, SDL_Rect>> glyphs;
    // Pen position relative to the text's origin; the 8 added to each target matches the
    // Translate(8, 8) on the engine's side.
    int x = 0, y = 0;
    for (wchar_t c : text)
    {
        if (c == L'\n')
        {
            x = 0, y += 14;
            continue;
        }
        // Reverses GlyphText's mapping to find the cell on the page. The second line starts with
        // 'H', so g is 7, the source is (56, 0) and the target (8, 22).
        const int g = int(c - L'A');
        glyphs.push_back({{(g % 16) * kGlyphWidth, (g / 16) * kGlyphHeight, kGlyphWidth, kGlyphHeight},
                          {8 + x, 8 + y, kGlyphWidth, kGlyphHeight}});
        x += kGlyphWidth;
    }
    Compare(
        state, engine,
        [&](render::Graphics& g) {
            g.SetFont(font);
            g.DrawText(text).Translate(8, 8);
        },
        sdl,
        [&](SDL_Renderer* r) {
            for (const auto& glyph : glyphs)
                SDL_RenderCopy(r, page, &glyph.first, &glyph.second);
        });
    // Newlines add no entry, so this is 4,000.
    state.counters["glyphs"] = double(glyphs.size());
}
}

// Wall time decides how many iterations run, because much of a block may be spent waiting in
// glFinish, which CPU time would not fully count.
BENCHMARK(BM_Quads32)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Quads4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParticlesOneEmitter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Particles34Emitters)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Text4000Glyphs)->Unit(benchmark::kMillisecond)->UseRealTime();
