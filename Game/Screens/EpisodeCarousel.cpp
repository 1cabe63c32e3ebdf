/*
 * Turns drags and arrow steps into one signed pixel offset, which update() runs back to zero and
 * draw() subtracts from the plate positions. The index changes when a slide starts, not when it
 * ends, and the offset shifts by one spacing to make up for it. Callers send startDrag, drag and
 * release in that order, with update() advancing both the press time and the slide.
 */
#include "Game/Screens/EpisodeCarousel.h"

#include "Core/Math/Transform.h"
#include "Core/Render/Font.h"
#include "Core/Render/Graphics.h"
#include "Game/Content/PZFrameEntry.h"

#include <algorithm>
#include <cmath>

namespace zv
{
namespace
{
// The plates are fully grown within this distance of the middle.
constexpr float kGrowDistance = 120.0f;

void call(const std::function<void()>& callback)
{
    // Calling an empty std::function throws, so a callback left unset is skipped.
    if (callback)
        callback();
}

// The image of the entry centred on (x, y), scaled by s.
void drawCentred(render::Graphics& graphics, const PZFrameEntry& entry, float x, float y, float s)
{
    if (!entry.mImage)
        return;
    math::Transform2D placement;
    placement.Scale(s, s);
    placement.Translate(x, y);
    graphics.DrawImage(entry.mImage).Anchor(render::AnchorCenter, render::AnchorMiddle).ToTransform2D(placement);
}

void drawTextBox(render::Graphics& graphics, const std::wstring& text, float maxWidth, float x, float y, float s)
{
    math::Transform2D placement;
    placement.Scale(s, s);
    placement.Translate(x, y);
    graphics.DrawTextBox(text, maxWidth, 0.0f, render::TextAlignJustify, true)
        .Anchor(render::AnchorCenter, render::AnchorMiddle)
        .ToTransform2D(placement);
}
}

// The offset becomes exactly zero, which release() tests for. The state is set before the
// callback, so a step() made from onMoveEnd is accepted.
void EpisodeCarousel::settle()
{
    offset = 0.0f;
    state = AtRest;
    call(onMoveEnd);
}

void EpisodeCarousel::update(float dt)
{
    pressTime += dt;
    if (state == SlidingDown)
    {
        offset -= kSlideSpeed * dt;
        if (offset < 0.0f)
            settle();
    }
    else if (state == SlidingUp)
    {
        offset += kSlideSpeed * dt;
        if (offset > 0.0f)
            settle();
    }
}

void EpisodeCarousel::startDrag(float x, float y)
{
    // The offset is kept, so a row caught in mid-slide goes on from where it is.
    state = Dragging;
    pressTime = 0.0f;
    lastX = x;
    lastY = y;
    call(onMoveStart);
}

void EpisodeCarousel::drag(float x, float y)
{
    if (state != Dragging)
        return;
    // Moving left raises the offset: from 500 to 400 adds 100 and draws the next plate closer.
    offset += lastX - x;
    lastX = x;
    lastY = y;
    const float reach = static_cast<float>(std::max(count() - 1, 0)) * spacing;
    offset = std::clamp(offset, -reach, reach);
    if ((offset < 0.0f && index == 0) || (offset > 0.0f && index >= count() - 1))
        offset = 0.0f;
}

void EpisodeCarousel::moveIndex(int direction)
{
    index += direction;
    // The callback sees the new index but still the old offset and state.
    if (onIndexChanged)
        onIndexChanged(index);
    // Keeps the plates where they were drawn: a pull of 100 at spacing 320 becomes -220 around the
    // new index, then rises to 0 in 0.275 seconds.
    offset -= direction * spacing;
    state = direction > 0 ? SlidingUp : SlidingDown;
}

void EpisodeCarousel::release()
{
    // A tap while the row slides would read the slide's offset as a pull.
    if (state != Dragging && state != AtRest)
        return;
    if (offset == 0.0f)
    {
        settle();
        return;
    }
    // At spacing 320 a pull beyond 80 pixels changes the plate at any speed, a shorter one only as
    // a flick.
    const float quarter = spacing * 0.25f;
    const bool flick = pressTime < kFlickTime;
    int direction = 0;
    if (offset > quarter)
        direction = 1;
    else if (offset < -quarter)
        direction = -1;
    else if (flick)
        direction = offset > 0.0f ? 1 : -1;
    const bool pastEnd = (direction > 0 && index + 1 >= count()) || (direction < 0 && index == 0);
    // The offset is not zero here, so its sign alone picks the way back.
    if (direction == 0 || pastEnd)
        state = offset > 0.0f ? SlidingDown : SlidingUp;
    else
        moveIndex(direction);
}

bool EpisodeCarousel::step(int direction)
{
    if (!atRest() || index + direction < 0 || index + direction >= count())
        return false;
    call(onMoveStart);
    offset = 0.0f;
    moveIndex(direction);
    return true;
}

void EpisodeCarousel::draw(render::Graphics& graphics, const resource::ResourcePtr& font,
                           const std::wstring& newText) const
{
    render::Font* textFont = font.As<render::Font>();
    for (int i = 0; i < count(); ++i)
    {
        const EpisodeCarouselItem& item = items[i];
        const float x = spacing * static_cast<float>(i - index) + kCentreX - offset;
        const float distance = std::fabs(kCentreX - x);
        // With shrink 0.45 a plate 60 pixels off the middle draws at 0.775; from 120 pixels on it
        // stays at 0.55.
        const float s = distance < kGrowDistance ? 1.0f - (distance / kGrowDistance) * shrink : 1.0f - shrink;
        drawCentred(graphics, *item.plate, x, kCentreY, s);
        if (item.lock)
            drawCentred(graphics, *item.lock, x + 150.0f * s, kCentreY - 125.0f * s, s);
        if (!item.text.empty())
        {
            graphics.SetColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
            if (textFont)
                graphics.SetFont(textFont);
            drawTextBox(graphics, item.text, spacing, x, kCentreY, 0.8f * s);
        }
        if (item.badge)
        {
            graphics.SetColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
            // Scaling the distances by s keeps the badge at the same spot on a smaller plate.
            const float bx = x + 0.4f * spacing * s;
            const float by = kCentreY - 180.0f * s;
            drawCentred(graphics, *item.badge, bx, by, s);
            if (textFont)
                graphics.SetFont(textFont);
            drawTextBox(graphics, newText, 270.0f, bx, by, s);
        }
    }
}
}
