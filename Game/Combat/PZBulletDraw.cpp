// Drawing of the flying bullets: the ammo's picture at the bullet.

#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"
#include "Game/Combat/PZBullet.h"
#include "Game/Combat/PZProto.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Content/PZSpriteSet.h"

namespace zv
{
// Goes through the bullets in creation order, so later shots lie over earlier ones, and each
// picture covers its own trail.
void PZBulletList::draw(render::Graphics& graphics) const
{
    for (const std::unique_ptr<PZBullet>& bullet : bullets)
    {
        if (bullet->trail)
        {
            graphics.DrawParticles(bullet->trail.get());
            // The particles may have changed the blend mode, and the pictures that follow need it
            // set back.
            graphics.SetBlendMode(1);
        }
        // A shot without a tower shows only its trail.
        const PZProto* ammo = bullet->tower ? bullet->getAmmo() : nullptr;
        const PZSpriteSet* set = ammo ? ammo->spriteSet : nullptr;
        if (!set)
            continue;
        render::Image* image = set->mImage.get();
        // The set's own image comes first; a frame's image stands in when there is none.
        if (!image)
        {
            const PZFrameEntry* frame = set->firstFrame("");
            image = frame ? frame->mImage : nullptr;
        }
        if (!image)
            continue;
        math::Transform2D transform;
        // Turning comes before moving, so the picture spins about its own centre; the other way
        // round, the bullet's position would swing about the origin.
        transform.RotateDegrees(bullet->directionAngle);
        transform.Translate(bullet->position.x, bullet->position.y);
        graphics.DrawImage(image).Anchor(render::AnchorCenter, render::AnchorMiddle).ToTransform2D(transform);
    }
}
}
