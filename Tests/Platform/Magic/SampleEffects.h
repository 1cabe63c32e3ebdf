#pragma once

// Small particle files for the library's tests.

#include "Platform/Magic/PtcFormat.h"

namespace test
{
// One type, fixed life, no randomness in count: rate particles a second.
inline magic::EmitterDef SteadyEmitter(const std::string& name, float rate, float life, float duration)
{
    magic::EmitterDef e;
    e.name = name;
    e.seed = 7;
    e.duration = duration;
    e.updateStep = 10.0f;
    magic::ParticleType t;
    t.rate = rate;
    t.lifeMin = t.lifeMax = life;
    t.speedMin = 20.0f;
    t.speedMax = 40.0f;
    t.spread = 90.0f;
    t.sizeStart = 8.0f;
    t.sizeEnd = 2.0f;
    t.colorStart = 0xFFFF8000;
    t.colorEnd = 0x00FF0000;
    t.spinMin = -90.0f;
    t.spinMax = 90.0f;
    t.spawnRadius = 3.0f;
    e.types.push_back(t);
    return e;
}

// Root: folder "fire" (emitter "flame"), folder "misc" with sub-folder
// "deep" (emitter "flame" again) and emitter "smoke"; two atlases.
inline magic::PtcFile SampleFile()
{
    magic::PtcFile f;
    f.textureName = "atlas.png";
    f.atlases = {{"atlas0.png", 64, 64}, {"atlas1.png", 32, 32}};
    magic::Folder fire{"fire", {}, {SteadyEmitter("flame", 20.0f, 0.5f, 2.0f)}};
    magic::EmitterDef deepFlame = SteadyEmitter("flame", 40.0f, 0.25f, 1.0f);
    deepFlame.types[0].atlasIndex = 1;
    deepFlame.types[0].intense = true;
    magic::Folder deep{"deep", {}, {deepFlame}};
    magic::Folder misc{"misc", {deep}, {SteadyEmitter("smoke", 5.0f, 1.0f, 3.0f)}};
    f.root.folders = {fire, misc};
    return f;
}
}
