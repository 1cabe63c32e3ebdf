// Drawing of enemies: the body frame of the animation being played, handed
// to the battlefield's draw lists, and the click rectangle of that frame.

#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Game/Combat/PZDrawLists.h"
#include "Game/Combat/PZEnemy.h"
#include "Game/Combat/PZWaveManager.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Content/PZSpriteSet.h"

#include <algorithm>
#include <cmath>

namespace zv
{
namespace
{
const char* animationFor(int state)
{
    switch (state)
    {
    case PZEnemy::Dying:
    case PZEnemy::Fading:
        return "death";
    case PZEnemy::Special:
        return "special";
    default:
        return "walk";
    }
}

// The centre of a frame drawn for an enemy at aim (shifted by fall): the
// pivot (first frame of the set's own state) lands on the aim point; the
// sprites face left, so s = 1 mirrors them.
math::Point2 frameCentre(const PZSpriteSet& set, const PZFrameEntry& frame, math::Point2 aim, float fall,
                         bool facingLeft)
{
    const math::Point2 extent = getSpriteSetExtent(set);
    const PZFrameEntry* pivot = set.firstFrame("");
    const float pivotX = pivot ? pivot->mRect.x : 0.0f;
    const float pivotY = pivot ? pivot->mRect.y : 0.0f;
    const float s = facingLeft ? -1.0f : 1.0f;
    const math::RectF& rect = frame.mRect;
    return {aim.x - (extent.x / 2.0f - pivotX) * s + (rect.width * s * -0.5f - rect.x * s + extent.x / 2.0f * s),
            aim.y + fall + (extent.y / 2.0f - pivotY) + (rect.height * 0.5f + rect.y - extent.y / 2.0f)};
}
}

void PZEnemy::draw(PZDrawLists& lists, render::Image* shadowImage, float random01, render::ShaderTextured* bodyShader)
{
    const PZSpriteSet* set = getProto().spriteSet;
    if (!set)
        return;
    const bool hard = getUnitRow().ice || getUnitRow().stone;
    const bool shaking = state == Held && !hard;
    const PZSpriteSet::FrameList& frames = set->getFrames(shaking ? "death" : animationFor(state));
    if (frames.empty())
        return;
    const float fps = getProto().fps > 0.0f ? getProto().fps : 30.0f;
    size_t index = static_cast<size_t>(std::max(0.0f, std::floor(animationTime * fps)));
    if (shaking)
    {
        // A beam holds it: it twitches between its first death frames.
        index = static_cast<size_t>(static_cast<int>(random01 + 0.5f) + 1);
        animationTime = 0.0f;
    }
    index = std::min(index, frames.size() - 1);
    const PZFrameEntry& frame = *frames[index];
    if (!frame.mImage)
        return;
    currentFrame = &frame;

    const float opacity = visibility * fade;
    std::unique_ptr<PZFrameEntry> body = copyForDraw(frame);
    // The tint goes to the shader as (r, g, b, strength); the vertex colour
    // only fades the body.
    const uint32_t fill = getProto().fillColor;
    body->mColor = render::Color(1.0f, 1.0f, 1.0f, opacity);
    body->mShader = bodyShader;
    body->mShaderParams[0] = static_cast<float>((fill >> 16) & 0xFF) / 255.0f;
    body->mShaderParams[1] = static_cast<float>((fill >> 8) & 0xFF) / 255.0f;
    body->mShaderParams[2] = static_cast<float>(fill & 0xFF) / 255.0f;
    body->mShaderParams[3] = static_cast<float>(fill >> 24) / 255.0f;
    body->mMirrored = !facingLeft;
    const math::Point2 centre = frameCentre(*set, frame, aim, fall, facingLeft);
    body->mTransform.Reset();
    if (spin != 0.0f)
        body->mTransform.RotateDegrees(spin);
    body->mTransform.Translate(centre.x, centre.y);
    body->mDepth = aim.y;
    body->mEmitter = nullptr;
    const bool flying = isFlyer() || upper != 0.0f;
    (flying ? lists.flyingSprites : lists.groundSprites).push_back(std::move(body));
    if (!shadowImage || shadowImage->GetWidth() == 0)
        return;

    // The shadow lies at the feet, the bottom of the set's box below the
    // pivot (the sets are pivoted on the body's centre): a walker's just
    // above that line and as wide as its frame, a flyer's further below it
    // at its own size.
    const PZFrameEntry* pivot = set->firstFrame("");
    const float feet = getSpriteSetExtent(*set).y - (pivot ? pivot->mRect.y : 0.0f);
    auto shadowEntry = std::make_unique<PZFrameEntry>();
    shadowEntry->mImage = shadowImage;
    shadowEntry->mColor = render::Color(1.0f, 1.0f, 1.0f, opacity);
    shadowEntry->mMirrored = !facingLeft;
    const float drop = feet + (isFlyer() ? 10.0f : -5.0f);
    const float scale = isFlyer() ? 1.0f
                                  : static_cast<float>(frame.mImage->GetWidth()) /
                                        static_cast<float>(shadowImage->GetWidth());
    shadowEntry->mTransform.Reset();
    shadowEntry->mTransform.Scale(scale, scale);
    shadowEntry->mTransform.Translate(aim.x + 5.0f, aim.y + drop);
    shadowEntry->mDepth = aim.y + drop;
    (flying ? lists.flyingShadows : lists.groundShadows).push_back(std::move(shadowEntry));
}

math::RectF PZEnemy::getDrawRect() const
{
    const PZSpriteSet* set = getProto().spriteSet;
    if (!currentFrame || !set)
        return {};
    const math::Point2 centre = frameCentre(*set, *currentFrame, aim, fall, facingLeft);
    const float w = currentFrame->mRect.width;
    const float h = currentFrame->mRect.height;
    return {centre.x - w / 2.0f, centre.y - h / 2.0f, w, h};
}

void PZEnemy::drawOverlay(render::Graphics& graphics, render::Image* bar) const
{
    if (!bar || !isHealthBarShown())
        return;
    const float opacity = healthBarOpacity();
    const float left = aim.x - static_cast<float>(bar->GetWidth()) / 2.0f;
    const float top = aim.y - 0.75f * height;
    graphics.SetColor(render::Color(1.0f, 0.0f, 0.0f, opacity));
    graphics.DrawImage(bar).Anchor(render::AnchorLeft, render::AnchorTop).Translate(left, top);
    math::Transform2D cut;
    cut.Scale(healthFraction(), 1.0f);
    cut.Translate(left, top);
    graphics.SetColor(render::Color(0.0f, 1.0f, 0.0f, opacity));
    graphics.DrawImage(bar).Anchor(render::AnchorLeft, render::AnchorTop).ToTransform2D(cut);
}

PZEnemy* PZWaveManager::findEnemyAt(float x, float y) const
{
    for (const std::unique_ptr<PZEnemy>& enemy : enemies)
    {
        const math::RectF rect = enemy->getDrawRect();
        if (rect.width > 0.0f && x >= rect.x && x <= rect.x + rect.width && y >= rect.y && y <= rect.y + rect.height)
            return enemy.get();
    }
    return nullptr;
}
}
