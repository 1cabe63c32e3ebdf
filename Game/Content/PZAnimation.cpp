/*
 * Turns elapsed time into one frame of a state and writes that frame's placement into the entry,
 * which belongs to the sprite set. Since other animations of the set write to the same entry, draw
 * places the frame and draws it straight away.
 */
#include "Game/Content/PZAnimation.h"

#include "Core/Render/Graphics.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Content/PZResources.h"

#include <algorithm>
#include <cmath>

namespace zv
{
PZAnimation::PZAnimation(const std::wstring& path, const std::string& state)
    : mSpriteSet(PZResources::Instance()->getSpriteSet(path)), mStateName(state), mResourcePath(path)
{
    if (const PZFrameEntry* point = mSpriteSet->firstFrame("s_point"))
        mAnchor = {point->mRect.x, point->mRect.y};
}

void PZAnimation::update(float dt)
{
    mElapsed += dt;
    // With 15 frames at 30 per second the time restarts at 0.5 s; the excess is dropped, not
    // carried over. With no frames it restarts on each call.
    if (mElapsed >= (1.0f / mFps) * static_cast<float>(getFrameCount()))
        mElapsed = 0.0f;
}

PZFrameEntry* PZAnimation::placeCurrentFrame(float x, float y, float angle)
{
    const PZSpriteSet::FrameList& frames = mSpriteSet->getFrames(mStateName);
    if (frames.empty())
        return nullptr;
    const int count = static_cast<int>(frames.size());
    // 0.25 s at 30 per second gives 7, which in a state of 5 frames is frame 2. The remainder
    // keeps its sign for a negative time, so -1 becomes 4 below.
    const int index = static_cast<int>(std::floor(mFps * mElapsed)) % count;
    PZFrameEntry* frame = frames[static_cast<size_t>(index < 0 ? index + count : index)].get();

    float maxRight = 0.0f;
    float maxBottom = 0.0f;
    for (const auto& entry : frames)
    {
        maxRight = std::max(maxRight, entry->mRect.x + entry->mRect.width);
        maxBottom = std::max(maxBottom, entry->mRect.y + entry->mRect.height);
    }
    math::Transform2D& transform = frame->mTransform;
    transform.Reset();
    // Rotation comes before the moves, so the picture turns about its own centre. The two moves by
    // half of maxRight and maxBottom cancel out, leaving rectangle centre - anchor + (x, y).
    transform.RotateDegrees(angle);
    transform.Translate(frame->mRect.width * 0.5f, frame->mRect.height * 0.5f);
    transform.Translate(frame->mRect.x, frame->mRect.y);
    transform.Translate(-maxRight * 0.5f, -maxBottom * 0.5f);
    transform.Translate(maxRight * 0.5f - mAnchor.x + x, maxBottom * 0.5f - mAnchor.y + y);
    return frame;
}

void PZAnimation::draw(render::Graphics& graphics, float x, float y, float angle)
{
    PZFrameEntry* frame = placeCurrentFrame(x, y, angle);
    if (!frame || !frame->mImage)
        return;
    graphics.DrawImage(frame->mImage)
        .Anchor(render::AnchorCenter, render::AnchorMiddle)
        .ToTransform2D(frame->mTransform);
}

int PZAnimation::getFrameCount() const
{
    return static_cast<int>(mSpriteSet->getFrames("").size());
}
}
