#pragma once

// The particle library: particle files (".ptc", see PtcFormat.h) opened from
// memory, walked folder by folder, their emitters loaded, copied, played and
// read back as textured quads. Handles are positive; 0 means none. Main
// thread only.

#include <cstddef>
#include <cstdint>

using HM_FILE = int;
using HM_EMITTER = int;

// Kinds for Magic_FindFirst, combined as bits.
enum : int
{
    MAGIC_FOLDER = 1,
    MAGIC_EMITTER = 2,
};

// Loop modes for Magic_SetLoopMode.
enum : int
{
    MAGIC_NOLOOP = 0,  // the emitter ends after its interval
    MAGIC_LOOP = 1,    // the interval starts again
    MAGIC_FOREVER = 2, // the interval never ends
};

struct MAGIC_FIND_DATA
{
    int type;         // MAGIC_FOLDER or MAGIC_EMITTER
    const char* name; // valid while the file is open
    int emitter;      // 1 for an emitter, 0 for a folder
};

struct MAGIC_STATIC_ATLAS
{
    const char* file; // the atlas image's file name, valid while the file is open
    int width;
    int height;
};

struct MAGIC_POSITION
{
    float x;
    float y;
};

// One rendered list: particles of one atlas and one blend mode.
struct MAGIC_RENDERING
{
    int count;      // particles in the list; 0 after the last list
    int texture_id; // index of the file's static atlas
    bool intense;   // drawn additively
};

struct MAGIC_VERTEX
{
    float x, y, u, v;
};

// One particle's quad, corners clockwise from top-left of its picture, and
// its colour as ARGB.
struct MAGIC_PARTICLE_VERTEXES
{
    MAGIC_VERTEX corner[4];
    uint32_t color;
};

// Parses a copy of the bytes; the caller may free them afterwards. A damaged
// file is logged and refused with 0.
HM_FILE Magic_OpenFileInMemory(const void* data, size_t size);
// Frees the file; emitters loaded from it play on.
bool Magic_CloseFile(HM_FILE file);

// "" or "/" is the root, ".." the parent (the root's parent is the root), any
// other name a sub-folder of the current folder; names may be joined with '/'.
// Every folder on the current path keeps its own place in a walk, so a walk
// may step into a sub-folder and come back to go on.
bool Magic_SetCurrentFolder(HM_FILE file, const char* path);
// The first entry of the current folder of the kinds in mode (folders come
// before emitters), or null when there is none.
const char* Magic_FindFirst(HM_FILE file, MAGIC_FIND_DATA* data, int mode);
const char* Magic_FindNext(HM_FILE file, MAGIC_FIND_DATA* data);

// An emitter of the current folder by name, stopped; 0 when there is none.
HM_EMITTER Magic_LoadEmitter(HM_FILE file, const char* name);
// A copy in the same state (particles, timeline, settings); 0 on a bad handle.
HM_EMITTER Magic_DuplicateEmitter(HM_EMITTER emitter);
bool Magic_UnloadEmitter(HM_EMITTER emitter);

// The file's texture name, or null when it has none.
const char* Magic_GetFileName(HM_FILE file);
bool Magic_HasTextures(HM_FILE file);
int Magic_GetStaticAtlasCount(HM_FILE file);
bool Magic_GetStaticAtlas(HM_FILE file, int index, MAGIC_STATIC_ATLAS* atlas);

// Advances by ms milliseconds; false once the emitter has ended (its
// interval is over, or it was interrupted, and its last particle died).
// With interpolation off only whole update steps are simulated and the
// rest of the time is kept for the next call.
bool Magic_Update(HM_EMITTER emitter, double ms);
// The emitter's own update step in milliseconds.
double Magic_GetUpdateTime(HM_EMITTER emitter);
// Clears the particles and runs the warm-up to the start of the working
// interval, in update steps stretched by speedFactor.
bool Magic_EmitterToInterval1(HM_EMITTER emitter, float speedFactor);
// True from the start of the working interval until the emitter ends.
bool Magic_InInterval(HM_EMITTER emitter);
// Removes every particle; the emitter is not running until restarted.
bool Magic_Stop(HM_EMITTER emitter);
// An interrupted emitter emits nothing; it ends when its particles are gone.
bool Magic_SetInterrupt(HM_EMITTER emitter, bool interrupt);
bool Magic_IsInterrupt(HM_EMITTER emitter);
bool Magic_SetLoopMode(HM_EMITTER emitter, int mode);
bool Magic_SetInterpolationMode(HM_EMITTER emitter, bool on);
bool Magic_IsInterpolationMode(HM_EMITTER emitter);

// Mode 1: moving the emitter moves its live particles with it; mode 0: only
// new particles start from the new place.
bool Magic_SetEmitterPositionMode(HM_EMITTER emitter, int mode);
bool Magic_SetEmitterPosition(HM_EMITTER emitter, const MAGIC_POSITION* position);
bool Magic_GetEmitterPosition(HM_EMITTER emitter, MAGIC_POSITION* position);
// Degrees (clockwise, 0 up the screen) added to the emission direction.
bool Magic_SetEmitterDirection(HM_EMITTER emitter, float angle);

// Starts reading the emitter's particles: fills the first list (count 0
// when there is none). Lists and vertices are read through a single cursor:
// the particles must not change until the reading is done.
bool Magic_CreateFirstRenderedParticlesList(HM_EMITTER emitter, MAGIC_RENDERING* list);
bool Magic_CreateNextRenderedParticlesList(MAGIC_RENDERING* list);
// The next particle of the current list; false past its end.
bool Magic_GetNextParticleVertexes(MAGIC_PARTICLE_VERTEXES* vertexes);
