#pragma once

// The particle file (".ptc"): a tree of folders holding emitters, each emitter
// a list of particle types, plus the file's static atlas images.
//
// Layout, little-endian:
//   char[4]  "LWPT"
//   u32      version (1)
//   u32      size of the whole file in bytes
//   str      texture name (empty when the file has no textures)
//   u32      atlas count, then per atlas: str file name, u32 width, u32 height
//   folder   the root folder (its name is empty)
// folder:  str name, u32 folder count, u32 emitter count, the folders, the emitters
// emitter: str name, u32 seed, f32 warm-up s, f32 duration s, f32 update step ms,
//          u8 interpolation, u32 type count, the types
// type:    u32 atlas index, f32 u0 v0 u1 v1, u8 intense, f32 rate per s,
//          u32 burst, f32 life min/max s, f32 speed min/max px/s,
//          f32 direction deg, f32 spread deg, f32 gravity x/y px/s^2,
//          f32 size start/end px, u32 colour start/end ARGB,
//          f32 spin min/max deg/s, f32 spawn radius px
// str:     u16 length, then that many bytes (no NUL)
//
// Reading checks every count and length against the bytes that are left, and
// every value against the limits below, so a damaged file is refused whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace magic
{
inline constexpr char kPtcTag[4] = {'L', 'W', 'P', 'T'};
inline constexpr uint32_t kPtcVersion = 1;

// Limits a file must keep; they bound the work and memory of one emitter.
inline constexpr size_t kMaxNameLength = 255;
inline constexpr int kMaxFolderDepth = 16;
inline constexpr uint32_t kMaxTypesPerEmitter = 16;
inline constexpr float kMaxRate = 5000.0f;
inline constexpr uint32_t kMaxBurst = 5000;
inline constexpr float kMaxLife = 60.0f;
inline constexpr float kMaxWarmup = 10.0f;
inline constexpr float kMaxDuration = 3600.0f;
inline constexpr float kMinUpdateStep = 5.0f;
inline constexpr float kMaxUpdateStep = 1000.0f;
inline constexpr float kMaxMagnitude = 100000.0f; // speeds, sizes, gravity, radius, angles
inline constexpr uint32_t kMaxAtlasSide = 16384;

struct ParticleType
{
    uint32_t atlasIndex = 0;
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f; // the picture's frame in the atlas
    bool intense = false;                              // drawn additively
    float rate = 0.0f;                                 // particles per second while emitting
    uint32_t burst = 0;                                // particles at each start of the interval
    float lifeMin = 1.0f, lifeMax = 1.0f;
    float speedMin = 0.0f, speedMax = 0.0f;
    float direction = 0.0f; // degrees, 0 up the screen, clockwise
    float spread = 0.0f;    // degrees around the direction
    float gravityX = 0.0f, gravityY = 0.0f;
    float sizeStart = 1.0f, sizeEnd = 1.0f;
    uint32_t colorStart = 0xFFFFFFFF, colorEnd = 0xFFFFFFFF;
    float spinMin = 0.0f, spinMax = 0.0f;
    float spawnRadius = 0.0f;
};

struct EmitterDef
{
    std::string name;
    uint32_t seed = 1;
    float warmup = 0.0f;       // seconds run before the working interval opens
    float duration = 1.0f;     // seconds of the working interval
    float updateStep = 33.0f;  // the emitter's own step, milliseconds
    bool interpolation = true; // the file's interpolation setting
    std::vector<ParticleType> types;
};

struct Folder
{
    std::string name;
    std::vector<Folder> folders;
    std::vector<EmitterDef> emitters;
};

struct Atlas
{
    std::string fileName;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct PtcFile
{
    std::string textureName;
    std::vector<Atlas> atlases;
    Folder root;
};

std::vector<uint8_t> WritePtc(const PtcFile& file);
// False with a reason when the bytes are not a sound particle file.
bool ReadPtc(const void* data, size_t size, PtcFile& out, std::string& error);
}
