/*
 * Keeps open particle files and loaded emitters in two tables keyed by integer handles; most calls
 * look up a handle and work on what it names. A file's bytes are parsed once on opening. Folder
 * walks then hand out names, and an emitter loaded by name becomes its own simulation that shares
 * the parsed data. Drawing goes through one global cursor: the first-list call sets it, vertex
 * calls step through the particles of one type, and the next-list call moves it on to another
 * type.
 */
#include "Platform/Magic/Magic.h"

#include "Platform/Magic/EmitterSim.h"
#include "Platform/Win32/LogSink.h"
#include "Platform/Win32/Utf8.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace
{
using magic::EmitterDef;
using magic::EmitterSim;
using magic::Folder;

// One open file: its parsed contents and the path of folders being walked,
// each with its own place in the walk.
struct OpenFile
{
    // One folder on the path. Mode and place are kept per level, so going into a sub-folder and
    // back with ".." finds the parent's walk where it was left.
    struct Level
    {
        const Folder* folder;
        int mode = 0;
        size_t next = 0; // entries handed out so far
    };

    // Shared with the emitters loaded from it, which keep it alive.
    std::shared_ptr<const magic::PtcFile> contents;
    // The root is at index 0 and the current folder is last. It is never empty, so back() needs no
    // check.
    std::vector<Level> path;
};

// Where the reading of rendered particles stands.
struct RenderCursor
{
    // A handle, looked up again on each use, so an unloaded emitter is simply not found; 0 means
    // no reading is under way.
    HM_EMITTER emitter = 0;
    size_t type = 0;
    size_t particle = 0;
};

std::map<HM_FILE, std::unique_ptr<OpenFile>> gFiles;
std::map<HM_EMITTER, std::unique_ptr<EmitterSim>> gEmitters;
// Files and emitters draw from the same counter, so the two kinds of handle do not overlap, and
// starting at 1 leaves 0 free to mean none.
int gNextHandle = 1;
RenderCursor gCursor;

OpenFile* FindFile(HM_FILE file)
{
    auto it = gFiles.find(file);
    return it == gFiles.end() ? nullptr : it->second.get();
}

EmitterSim* FindEmitter(HM_EMITTER emitter)
{
    auto it = gEmitters.find(emitter);
    return it == gEmitters.end() ? nullptr : it->second.get();
}

// Runs use on the emitter; false for a handle that names none.
template <class F>
bool WithEmitter(HM_EMITTER emitter, F&& use)
{
    EmitterSim* sim = FindEmitter(emitter);
    if (sim)
        use(*sim);
    return sim != nullptr;
}

HM_EMITTER AddEmitter(std::unique_ptr<EmitterSim> sim)
{
    const HM_EMITTER handle = gNextHandle++;
    gEmitters[handle] = std::move(sim);
    return handle;
}

// The entry at the walk's place in the current folder, or null at its end.
const char* WalkEntry(OpenFile& f, MAGIC_FIND_DATA* data)
{
    OpenFile::Level& level = f.path.back();
    const Folder& folder = *level.folder;
    // A kind left out of mode counts as zero entries, so one index runs over the folders and then
    // the emitters. With both kinds wanted, 2 folders and 3 emitters, index 3 is emitters[1].
    const size_t folders = (level.mode & MAGIC_FOLDER) ? folder.folders.size() : 0;
    const size_t emitters = (level.mode & MAGIC_EMITTER) ? folder.emitters.size() : 0;
    if (level.next >= folders + emitters)
        return nullptr;
    const size_t i = level.next++;
    const bool isFolder = i < folders;
    const char* name = isFolder ? folder.folders[i].name.c_str() : folder.emitters[i - folders].name.c_str();
    if (data)
    {
        data->type = isFolder ? MAGIC_FOLDER : MAGIC_EMITTER;
        data->name = name;
        data->emitter = isFolder ? 0 : 1;
    }
    return name;
}

// Moves the cursor to the first type at or after its place with particles.
void SkipEmptyTypes(MAGIC_RENDERING* list)
{
    EmitterSim* sim = FindEmitter(gCursor.emitter);
    // An unknown handle counts as having no types, which ends in the same empty list as running
    // past the last type.
    const size_t types = sim ? sim->Def().types.size() : 0;
    while (gCursor.type < types && sim->Live(gCursor.type).empty())
        ++gCursor.type;
    gCursor.particle = 0;
    if (gCursor.type >= types)
    {
        // Marks the reading as finished: later vertex calls find no emitter and next-list calls no
        // longer advance.
        gCursor.emitter = 0;
        *list = MAGIC_RENDERING{0, 0, false};
        return;
    }
    const magic::ParticleType& t = sim->Def().types[gCursor.type];
    *list = MAGIC_RENDERING{int(sim->Live(gCursor.type).size()), int(t.atlasIndex), t.intense};
}

// Blends each 8-bit channel, alpha included, on its own. k must lie within 0 to 1, or a result
// could leave its byte and spill into the next channel. From 0x00 to 0xFF at k 0.5 gives 127.5,
// rounded to 128.
uint32_t LerpColor(uint32_t from, uint32_t to, float k)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const float a = float((from >> shift) & 0xFF), b = float((to >> shift) & 0xFF);
        out |= uint32_t(std::lround(a + (b - a) * k)) << shift;
    }
    return out;
}
}

HM_FILE Magic_OpenFileInMemory(const void* data, size_t size)
{
    auto contents = std::make_shared<magic::PtcFile>();
    std::string error;
    if (!magic::ReadPtc(data, size, *contents, error))
    {
        win32::PlatformLog(L"particle file refused: " + win32::Utf8ToWide(error) + L"\n");
        return 0;
    }
    auto file = std::make_unique<OpenFile>();
    file->contents = contents;
    // The pointer stays valid because the OpenFile holds a share of contents for as long as it
    // holds the path.
    file->path.push_back({&contents->root});
    const HM_FILE handle = gNextHandle++;
    gFiles[handle] = std::move(file);
    return handle;
}

bool Magic_CloseFile(HM_FILE file)
{
    return gFiles.erase(file) > 0;
}

bool Magic_SetCurrentFolder(HM_FILE file, const char* path)
{
    OpenFile* f = FindFile(file);
    if (!f || !path)
        return false;
    // Works on a copy, so a path with an unknown part changes nothing: the old folder and its walk
    // places stay.
    std::vector<OpenFile::Level> walk = f->path;
    std::string rest = path;
    if (rest.empty() || rest[0] == '/')
        walk.resize(1);
    while (!rest.empty())
    {
        // With no slash left, substr takes the whole rest. "a/b" gives "a" and then "b"; the empty
        // parts made by a leading, doubled or trailing slash are skipped below.
        const size_t slash = rest.find('/');
        const std::string part = rest.substr(0, slash);
        rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
        {
            if (walk.size() > 1)
                walk.pop_back();
            continue;
        }
        const Folder* found = nullptr;
        // There is no early exit, so among sub-folders of the same name the last one is taken.
        for (const Folder& sub : walk.back().folder->folders)
            if (sub.name == part)
                found = &sub;
        if (!found)
            return false;
        // The new level starts with mode 0, so Magic_FindNext gives null there until
        // Magic_FindFirst has set the kinds.
        walk.push_back({found});
    }
    f->path = std::move(walk);
    return true;
}

const char* Magic_FindFirst(HM_FILE file, MAGIC_FIND_DATA* data, int mode)
{
    OpenFile* f = FindFile(file);
    if (!f)
        return nullptr;
    f->path.back().mode = mode;
    f->path.back().next = 0;
    return WalkEntry(*f, data);
}

const char* Magic_FindNext(HM_FILE file, MAGIC_FIND_DATA* data)
{
    OpenFile* f = FindFile(file);
    return f ? WalkEntry(*f, data) : nullptr;
}

HM_EMITTER Magic_LoadEmitter(HM_FILE file, const char* name)
{
    OpenFile* f = FindFile(file);
    if (!f || !name)
        return 0;
    // Takes the first emitter of that name. The shared_ptr points at def but shares ownership of
    // the whole parsed file, so def stays valid after Magic_CloseFile without being copied.
    for (const EmitterDef& def : f->path.back().folder->emitters)
        if (def.name == name)
            return AddEmitter(std::make_unique<EmitterSim>(std::shared_ptr<const EmitterDef>(f->contents, &def)));
    return 0;
}

HM_EMITTER Magic_DuplicateEmitter(HM_EMITTER emitter)
{
    EmitterSim* sim = FindEmitter(emitter);
    // The copy shares the read-only definition through its shared_ptr, while particles, timeline
    // and random state become its own.
    return sim ? AddEmitter(std::make_unique<EmitterSim>(*sim)) : 0;
}

bool Magic_UnloadEmitter(HM_EMITTER emitter)
{
    if (gCursor.emitter == emitter)
        gCursor = RenderCursor();
    return gEmitters.erase(emitter) > 0;
}

const char* Magic_GetFileName(HM_FILE file)
{
    OpenFile* f = FindFile(file);
    return f && !f->contents->textureName.empty() ? f->contents->textureName.c_str() : nullptr;
}

bool Magic_HasTextures(HM_FILE file)
{
    OpenFile* f = FindFile(file);
    return f && !f->contents->atlases.empty();
}

int Magic_GetStaticAtlasCount(HM_FILE file)
{
    OpenFile* f = FindFile(file);
    return f ? int(f->contents->atlases.size()) : 0;
}

bool Magic_GetStaticAtlas(HM_FILE file, int index, MAGIC_STATIC_ATLAS* atlas)
{
    OpenFile* f = FindFile(file);
    // A negative index is refused before the cast, which would turn it into a huge size_t.
    if (!f || !atlas || index < 0 || size_t(index) >= f->contents->atlases.size())
        return false;
    const magic::Atlas& a = f->contents->atlases[size_t(index)];
    *atlas = MAGIC_STATIC_ATLAS{a.fileName.c_str(), int(a.width), int(a.height)};
    return true;
}

bool Magic_Update(HM_EMITTER emitter, double ms)
{
    EmitterSim* sim = FindEmitter(emitter);
    return sim && sim->Update(ms);
}

double Magic_GetUpdateTime(HM_EMITTER emitter)
{
    EmitterSim* sim = FindEmitter(emitter);
    return sim ? sim->GetUpdateStep() : 0.0;
}

bool Magic_EmitterToInterval1(HM_EMITTER emitter, float speedFactor)
{
    return WithEmitter(emitter, [&](EmitterSim& sim) { sim.StartInterval(speedFactor); });
}

bool Magic_InInterval(HM_EMITTER emitter)
{
    EmitterSim* sim = FindEmitter(emitter);
    return sim && sim->InInterval();
}

bool Magic_Stop(HM_EMITTER emitter)
{
    return WithEmitter(emitter, [&](EmitterSim& sim) { sim.Stop(); });
}

bool Magic_SetInterrupt(HM_EMITTER emitter, bool interrupt)
{
    return WithEmitter(emitter, [&](EmitterSim& sim) { sim.SetInterrupt(interrupt); });
}

bool Magic_IsInterrupt(HM_EMITTER emitter)
{
    EmitterSim* sim = FindEmitter(emitter);
    return sim && sim->IsInterrupted();
}

bool Magic_SetLoopMode(HM_EMITTER emitter, int mode)
{
    // The range is tested first, so a bad mode leaves the emitter unchanged. The number is passed
    // on as it is, so these constants must stay equal to those of magic::LoopMode.
    return mode >= MAGIC_NOLOOP && mode <= MAGIC_FOREVER &&
           WithEmitter(emitter, [&](EmitterSim& sim) { sim.SetLoopMode(mode); });
}

bool Magic_SetInterpolationMode(HM_EMITTER emitter, bool on)
{
    return WithEmitter(emitter, [&](EmitterSim& sim) { sim.SetInterpolation(on); });
}

bool Magic_IsInterpolationMode(HM_EMITTER emitter)
{
    EmitterSim* sim = FindEmitter(emitter);
    return sim && sim->GetInterpolation();
}

bool Magic_SetEmitterPositionMode(HM_EMITTER emitter, int mode)
{
    return WithEmitter(emitter, [&](EmitterSim& sim) { sim.SetPositionMode(mode); });
}

bool Magic_SetEmitterPosition(HM_EMITTER emitter, const MAGIC_POSITION* position)
{
    return position && WithEmitter(emitter, [&](EmitterSim& sim) { sim.SetPosition(position->x, position->y); });
}

bool Magic_GetEmitterPosition(HM_EMITTER emitter, MAGIC_POSITION* position)
{
    return position && WithEmitter(emitter, [&](EmitterSim& sim) { *position = MAGIC_POSITION{sim.GetX(), sim.GetY()}; });
}

bool Magic_SetEmitterDirection(HM_EMITTER emitter, float angle)
{
    return WithEmitter(emitter, [&](EmitterSim& sim) { sim.SetDirection(angle); });
}

bool Magic_CreateFirstRenderedParticlesList(HM_EMITTER emitter, MAGIC_RENDERING* list)
{
    if (!list)
        return false;
    // A handle that names no emitter becomes 0, so the call still returns true, with an empty
    // list; false means only that list was null.
    gCursor = RenderCursor{FindEmitter(emitter) ? emitter : 0, 0, 0};
    SkipEmptyTypes(list);
    return true;
}

bool Magic_CreateNextRenderedParticlesList(MAGIC_RENDERING* list)
{
    if (!list)
        return false;
    // After the last list the emitter is 0 and the type stays put, so repeated calls keep giving
    // an empty list.
    if (gCursor.emitter)
        ++gCursor.type;
    SkipEmptyTypes(list);
    return true;
}

bool Magic_GetNextParticleVertexes(MAGIC_PARTICLE_VERTEXES* vertexes)
{
    EmitterSim* sim = FindEmitter(gCursor.emitter);
    if (!sim || !vertexes || gCursor.type >= sim->Def().types.size())
        return false;
    const std::vector<magic::Particle>& live = sim->Live(gCursor.type);
    if (gCursor.particle >= live.size())
        return false;
    const magic::ParticleType& t = sim->Def().types[gCursor.type];
    const magic::Particle& p = live[gCursor.particle++];
    const float k = p.age / p.life;
    // Half the side, as the corners lie one unit from the centre on each axis. From size 10 to 20
    // at k 0.5 the side is 15 and half is 7.5.
    const float half = 0.5f * (t.sizeStart + (t.sizeEnd - t.sizeStart) * k);
    const float radians = p.angle * (3.14159265358979f / 180.0f);
    // Both already carry the half size, so the loop turns and scales in one go. At 90 degrees with
    // half 8, c is about 0 and s is 8, and corner (-1,-1) lands at (+8,-8) from the centre.
    const float c = std::cos(radians) * half, s = std::sin(radians) * half;
    // Corners (-1,-1), (1,-1), (1,1), (-1,1) of the unit square, turned and scaled.
    const float cornerX[4] = {-1, 1, 1, -1}, cornerY[4] = {-1, -1, 1, 1};
    const float u[4] = {t.u0, t.u1, t.u1, t.u0}, v[4] = {t.v0, t.v0, t.v1, t.v1};
    for (int i = 0; i < 4; ++i)
        vertexes->corner[i] = MAGIC_VERTEX{p.x + cornerX[i] * c - cornerY[i] * s,
                                           p.y + cornerX[i] * s + cornerY[i] * c, u[i], v[i]};
    vertexes->color = LerpColor(t.colorStart, t.colorEnd, k);
    return true;
}
