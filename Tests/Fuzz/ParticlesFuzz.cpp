// The particle file (".ptc") as the particle system opens it through the
// particle library: the file, its atlases, a walk of its folders loading
// every emitter, and a short run of each with its particles read back.

#include "Platform/Magic/Magic.h"


namespace
{
// Bounds the work of one input: files may hold many emitters.
constexpr int kMaxEmitters = 32;
constexpr int kSteps = 12;

void ReadParticles(HM_EMITTER emitter)
{
    MAGIC_RENDERING list;
    if (!Magic_CreateFirstRenderedParticlesList(emitter, &list))
        return;
    while (list.count > 0)
    {
        MAGIC_PARTICLE_VERTEXES vertexes;
        while (Magic_GetNextParticleVertexes(&vertexes))
        {
        }
        if (!Magic_CreateNextRenderedParticlesList(&list))
            return;
    }
}

void Run(HM_EMITTER emitter)
{
    Magic_SetLoopMode(emitter, MAGIC_LOOP);
    Magic_EmitterToInterval1(emitter, 1.0f);
    const double step = Magic_GetUpdateTime(emitter);
    for (int i = 0; i < kSteps; ++i)
    {
        Magic_Update(emitter, step * (i % 3 + 0.5));
        ReadParticles(emitter);
    }
    const HM_EMITTER copy = Magic_DuplicateEmitter(emitter);
    Magic_SetInterpolationMode(copy, !Magic_IsInterpolationMode(copy));
    Magic_Update(copy, step);
    ReadParticles(copy);
    Magic_UnloadEmitter(copy);
}

// Walks the folders as the particle system does: into each sub-folder in
// place and back with "..", loading and running every emitter on the way.
void Walk(HM_FILE file, const char* folder, int& emitters)
{
    Magic_SetCurrentFolder(file, folder);
    MAGIC_FIND_DATA found;
    for (const char* entry = Magic_FindFirst(file, &found, MAGIC_FOLDER | MAGIC_EMITTER);
         entry && emitters < kMaxEmitters; entry = Magic_FindNext(file, &found))
    {
        if (found.emitter == 0)
        {
            Walk(file, entry, emitters);
            continue;
        }
        const HM_EMITTER emitter = Magic_LoadEmitter(file, entry);
        if (emitter <= 0)
            continue;
        ++emitters;
        Run(emitter);
        Magic_UnloadEmitter(emitter);
    }
    Magic_SetCurrentFolder(file, "..");
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const HM_FILE file = Magic_OpenFileInMemory(data, size);
    if (!file)
        return 0;
    (void)Magic_GetFileName(file);
    (void)Magic_HasTextures(file);
    for (int i = 0; i < Magic_GetStaticAtlasCount(file); ++i)
    {
        MAGIC_STATIC_ATLAS atlas;
        Magic_GetStaticAtlas(file, i, &atlas);
    }
    int emitters = 0;
    Walk(file, "", emitters);
    Magic_CloseFile(file);
    return 0;
}
