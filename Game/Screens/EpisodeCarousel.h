#pragma once

// The row of episode plates on the episode select: the centred plate at full
// size, its neighbours smaller with their distance from the middle. The
// player drags the row sideways or flicks it; on release it moves to the
// neighbour or slides back, at a fixed speed, to rest.

#include "Core/Resource/ResourcePtr.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace render
{
class Graphics;
}

namespace zv
{
class PZFrameEntry;

struct EpisodeCarouselItem
{
    std::unique_ptr<PZFrameEntry> plate; // the episode's picture
    const PZFrameEntry* lock = nullptr;  // the screen's lock on a closed episode, not owned
    const PZFrameEntry* badge = nullptr; // the screen's "new" badge, not owned
    std::wstring text;                   // under the lock: what opens it
};

class EpisodeCarousel
{
public:
    enum State
    {
        AtRest = 0,
        Dragging = 1,
        SlidingDown = 2, // a positive offset falls to 0
        SlidingUp = 3,   // a negative offset rises to 0
    };
    static constexpr float kSlideSpeed = 800.0f; // pixels per second
    static constexpr float kFlickTime = 0.3f;    // a shorter drag is a flick
    static constexpr float kCentreX = 512.0f;
    static constexpr float kCentreY = 384.0f;

    // Counts the press time; a slide moves the row and ends at rest.
    void update(float dt);
    // A drag begins at the point.
    void startDrag(float x, float y);
    // While dragging: the row follows the pointer, never past either end.
    void drag(float x, float y);
    // The end of a drag: to the neighbour for a long pull or a flick, else
    // back to rest. A release while the row slides changes nothing.
    void release();
    // An arrow: the row steps one item left (-1) or right (+1) and slides
    // the new plate in. Only at rest and with a neighbour there; false when
    // nothing moved.
    bool step(int direction);
    // Every plate with its lock, text and badge; text in font, the badge
    // reads newText.
    void draw(render::Graphics& graphics, const resource::ResourcePtr& font, const std::wstring& newText) const;

    bool atRest() const { return state == AtRest; }
    int count() const { return static_cast<int>(items.size()); }

    std::vector<EpisodeCarouselItem> items; // episode order
    float lastX = 0.0f;
    float lastY = 0.0f;
    int index = 0; // the centred item
    float shrink = 0.45f;  // the far plates are this much smaller
    float offset = 0.0f;   // pixels the row is moved; positive shows the next item coming in
    float pressTime = 0.0f; // seconds since the drag began
    float spacing = 320.0f; // between the centres of neighbouring plates
    State state = AtRest;
    std::function<void(int)> onIndexChanged;
    std::function<void()> onMoveStart;
    std::function<void()> onMoveEnd;

private:
    void settle();
    // Moves the index to the neighbour and slides the new plate in.
    void moveIndex(int direction);
};
}
