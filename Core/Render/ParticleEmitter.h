#pragma once

// A playing copy of a particle effect: the particle library's emitter with
// the play state the game drives (stopped, playing, finishing) and its
// drawing through a Graphics context as textured quads.

#include "Core/Base/Result.h"
#include "Core/Math/BoundingBox.h"
#include "Core/Math/Point.h"
#include "Core/Render/DrawParam.h"
#include "Platform/Magic/Magic.h"

#include <memory>
#include <string>

namespace render
{
class Graphics;
class Image;

enum ParticleState : int
{
    ParticleStopped = 0,
    ParticlePlaying = 1,
    ParticleInterrupted = 2, // emits no more, ends when its particles are gone
};

class ParticleEmitter : public GraphicsFriend
{
public:
    // Takes the library emitter; unloads it when deleted. atlasBase is the
    // particle system's slot of its file's first atlas: the library numbers
    // atlases within one file.
    ParticleEmitter(HM_EMITTER emitter, const std::string& textureName, bool hasAtlas, int atlasBase = 0);
    ~ParticleEmitter();
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    // A stopped copy over a duplicate of the library emitter; null when the
    // library cannot duplicate it.
    std::unique_ptr<ParticleEmitter> Duplicate() const;

    void SetState(int state);
    int GetState() const { return mState; }
    // Advances a playing or finishing emitter; one whose effect has ended is
    // stopped.
    void Update(double seconds);
    // 1 loops, 2 plays forever, anything else plays once.
    void SetLoopMode(int mode);
    // Mode 1 moves the live particles along, 0 only the emission point.
    void SetPosition(const math::Point2& point, int mode);
    math::Point2 GetPosition() const;
    // In the library's units: degrees, clockwise, 0 up the screen.
    void SetDirection(float angle);

    // Draws the live particles, one indexed draw per list of the library
    // (one atlas, one blend mode each), through the transformer's
    // TransformVertices and the context's world transform. Outputs may be
    // null; the bounds are emptied first.
    LWResultEnum Draw(Graphics* context, const DrawParam& transformer, int* count, math::BoundingBox* bounds,
                      math::BoundingBox* transformedBounds);

    HM_EMITTER GetHandle() const { return mEmitter; }
    const std::string& GetTextureName() const { return mTextureName; }
    bool HasAtlas() const { return mAtlas; }

private:
    // The library's move to the start of the working interval, when the
    // emitter is stopped or has left it.
    void EnterInterval();
    LWResultEnum DrawList(const MAGIC_RENDERING& list, Image& atlas, const DrawParam& transformer,
                          math::BoundingBox* bounds, math::BoundingBox* transformedBounds);

    HM_EMITTER mEmitter;
    std::string mTextureName;
    bool mAtlas;
    int mAtlasBase;
    int mState = ParticleStopped;
};
}
