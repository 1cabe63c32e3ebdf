/*
 * Drives one emitter of the Magic library and turns its particles into textured quads. SetState
 * and Update keep mState in step with the library; Draw walks the library's render lists, finds
 * the atlas of each in ParticleSystem and hands it to DrawList. Both drawing methods read the
 * library's lists in sequence, so their calls must stay in order. The wrapper owns its emitter
 * handle, and Duplicate gives the copy a handle of its own.
 */
#include "Core/Render/ParticleEmitter.h"

#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Render/VertexFormat.h"

#include <algorithm>

namespace render
{
namespace
{
// The particle's colour times the context's, channel by channel.
uint32_t Modulate(uint32_t argb, const Color& c)
{
    const float k = 1.0f / 255.0f;
    // Bytes are brought to 0..1 before the product: alpha 0x80 under a context alpha of 0.5 gives
    // 128 / 255 x 0.5, about 0.25.
    return Color(float((argb >> 16) & 0xFF) * k * c.r, float((argb >> 8) & 0xFF) * k * c.g,
                 float(argb & 0xFF) * k * c.b, float(argb >> 24) * k * c.a)
        .ToARGB();
}

void Extend(math::BoundingBox* box, const SVertex2D* v, uint32_t count)
{
    if (box)
        for (uint32_t i = 0; i < count; ++i)
            box->Extend({v[i].x, v[i].y, v[i].z});
}
}

ParticleEmitter::ParticleEmitter(HM_EMITTER emitter, const std::string& textureName, bool hasAtlas, int atlasBase)
    : mEmitter(emitter), mTextureName(textureName), mAtlas(hasAtlas), mAtlasBase(atlasBase)
{
}

ParticleEmitter::~ParticleEmitter()
{
    Magic_UnloadEmitter(mEmitter);
}

std::unique_ptr<ParticleEmitter> ParticleEmitter::Duplicate() const
{
    const HM_EMITTER copy = Magic_DuplicateEmitter(mEmitter);
    // The atlas base goes along, since the copy's lists number their atlases as the template's do.
    // The new object starts as stopped whatever the state of this one.
    return copy > 0 ? std::make_unique<ParticleEmitter>(copy, mTextureName, mAtlas, mAtlasBase) : nullptr;
}

void ParticleEmitter::EnterInterval()
{
    // Relies on SetState storing the new state only afterwards: mState is still the old one here,
    // so a stopped emitter is moved to the start even when it lies inside the interval.
    if (mState == ParticleStopped || !Magic_InInterval(mEmitter))
        Magic_EmitterToInterval1(mEmitter, 1.0f);
}

void ParticleEmitter::SetState(int state)
{
    if (state == mState)
        return;
    switch (state)
    {
    case ParticlePlaying:
        // An emitter that was finishing keeps its interrupt flag, even after it has stopped, and
        // would emit nothing when played again.
        if (Magic_IsInterrupt(mEmitter))
            Magic_SetInterrupt(mEmitter, false);
        EnterInterval();
        break;
    case ParticleInterrupted:
        EnterInterval();
        Magic_SetInterrupt(mEmitter, true);
        break;
    case ParticleStopped:
        // A finishing emitter is left to end on its own.
        if (mState != ParticleInterrupted)
            Magic_Stop(mEmitter);
        break;
    default:
        break;
    }
    mState = state;
}

void ParticleEmitter::Update(double seconds)
{
    if (mState != ParticlePlaying && mState != ParticleInterrupted)
        return;
    // With interpolation the step is the real time in milliseconds, so 0.016 s gives 16. Without
    // it each call advances by the library's own update time, whatever seconds says.
    const double step = Magic_IsInterpolationMode(mEmitter) ? seconds * 1000.0 : Magic_GetUpdateTime(mEmitter);
    if (Magic_Update(mEmitter, step))
        return;
    // The effect has ended. As in SetState, an interrupted emitter is not stopped explicitly; only
    // the state changes.
    if (mState == ParticlePlaying)
        Magic_Stop(mEmitter);
    mState = ParticleStopped;
}

void ParticleEmitter::SetLoopMode(int mode)
{
    Magic_SetLoopMode(mEmitter, mode == MAGIC_LOOP || mode == MAGIC_FOREVER ? mode : MAGIC_NOLOOP);
}

void ParticleEmitter::SetPosition(const math::Point2& point, int mode)
{
    // The mode goes first because it governs how the position call after it treats live particles.
    Magic_SetEmitterPositionMode(mEmitter, mode);
    const MAGIC_POSITION position{point.x, point.y};
    Magic_SetEmitterPosition(mEmitter, &position);
}

math::Point2 ParticleEmitter::GetPosition() const
{
    MAGIC_POSITION position{0.0f, 0.0f};
    Magic_GetEmitterPosition(mEmitter, &position);
    return {position.x, position.y};
}

void ParticleEmitter::SetDirection(float angle)
{
    Magic_SetEmitterDirection(mEmitter, angle);
}

LWResultEnum ParticleEmitter::Draw(Graphics* context, const DrawParam& transformer, int* count,
                                   math::BoundingBox* bounds, math::BoundingBox* transformedBounds)
{
    Attach(context);
    // DrawList changes the blend mode for its list, so the caller's is kept here and put back
    // below, also after a failed draw.
    const uint32_t blendMode = context->GetBlendMode();
    if (bounds)
        bounds->Reset();
    if (transformedBounds)
        transformedBounds->Reset();

    int drawn = 0;
    LWResultEnum result = LWResultEnum::Ok;
    if (mState != ParticleStopped && Magic_InInterval(mEmitter))
    {
        MAGIC_RENDERING list;
        Magic_CreateFirstRenderedParticlesList(mEmitter, &list);
        while (list.count > 0 && !Failed(result))
        {
            // A list whose atlas failed to load (or that names no atlas) is
            // skipped; later lists keep their atlases.
            if (Image* atlas = ParticleSystem::Instance()->GetAtlas(mAtlasBase + list.texture_id))
            {
                result = DrawList(list, *atlas, transformer, bounds, transformedBounds);
                if (!Failed(result))
                    drawn += list.count;
            }
            // Runs for skipped lists too; without it the loop would stay on the same list.
            Magic_CreateNextRenderedParticlesList(&list);
        }
    }
    context->SetBlendMode(blendMode);
    if (count)
        *count = drawn;
    return result;
}

LWResultEnum ParticleEmitter::DrawList(const MAGIC_RENDERING& list, Image& atlas, const DrawParam& transformer,
                                       math::BoundingBox* bounds, math::BoundingBox* transformedBounds)
{
    mGraphics->SetBlendMode(list.intense ? BlendAdditive : BlendAlpha);
    const Color& color = mGraphics->GetColor();
    const VertexFormat& format = VertexFormat::Get(SVertex2D::FormatId);

    // A long list is written in batches that fit the vertex cache; batches
    // that follow each other in one buffer merge into one draw again.
    const int batchSize = int(Graphics::MaxQuadsPerBatch());
    for (int done = 0; done < list.count;)
    {
        // The last batch takes the rest: with a batch size of 400, a list of 1000 goes out as 400,
        // 400 and 200.
        const uint32_t n = uint32_t(std::min(batchSize, list.count - done));
        QuadBatch batch;
        LWResultEnum r = mGraphics->AllocateQuads(n, batch);
        if (Failed(r))
            return r;
        SVertex2D* v = batch.mVertices;
        MAGIC_PARTICLE_VERTEXES particle;
        for (uint32_t q = 0; q < n; ++q)
        {
            // Each call steps to the next particle, and the walk carries on from one batch to the
            // next, so it must be called exactly once per quad.
            if (!Magic_GetNextParticleVertexes(&particle))
                particle = MAGIC_PARTICLE_VERTEXES{}; // the library had fewer: an empty quad
            const uint32_t diffuse = Modulate(particle.color, color);
            for (int c = 0; c < 4; ++c)
            {
                const MAGIC_VERTEX& corner = particle.corner[c];
                v[4 * q + c] = SVertex2D{corner.x, corner.y, 0.0f, 1.0f, diffuse, 0xFFFFFFFF, corner.u, corner.v};
            }
        }
        if (Failed(r = atlas.MapToAtlas(v, 4 * n, 0, format)))
            return r;
        // The order fixes what the boxes mean: bounds is taken before the transformer,
        // transformedBounds after it, and neither includes the world transform applied last.
        Extend(bounds, v, 4 * n);
        transformer.TransformVertices(v, format, 4 * n);
        Extend(transformedBounds, v, 4 * n);
        mGraphics->ApplyWorldTransform(v, format, 4 * n);
        if (Failed(r = mGraphics->DrawQuads(batch, atlas.GetTexture())))
            return r;
        done += int(n);
    }
    return LWResultEnum::Ok;
}
}
