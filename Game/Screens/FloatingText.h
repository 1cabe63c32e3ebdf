#pragma once

// The short labels that rise and fade over the battlefield: the gold of a
// kill or of a gold tower with a coin icon, an "immune" notice with its
// icon, the gains of a tower upgrade as text alone.

#include <string>
#include <vector>

namespace render
{
class Font;
class Graphics;
class Image;
}

namespace zv
{
class FloatingText
{
public:
    static constexpr float kDefaultLifetime = 0.75f;
    static constexpr float kPixelsPerSecond = 15.0f;
    static constexpr float kFadeSeconds = 0.25f;
    static constexpr float kTextGap = 14.0f;   // from the position to the text's left edge
    static constexpr float kTextScale = 0.75f;

    // Moves up while alive; ends when its age reaches its lifetime.
    void update(float dt);
    // Fades out over its last quarter second: the icon centred on the
    // position, the text at 0.75 size from 14 pixels right of it, moved left
    // as far as it takes to end on the canvas (a tower's upgrade gains at
    // the right edge would run off it). The text is measured once, with the
    // context's font at the first draw.
    void draw(render::Graphics& graphics);
    // The left edge of a text of this drawn width.
    float textLeft(float drawnWidth) const;
    // 1, falling linearly to 0 over the last quarter second.
    float opacity() const;

    bool alive = true;
    render::Image* icon = nullptr; // not owned
    std::wstring text;
    float x = 0.0f;
    float y = 0.0f;
    int kind = 0;
    float lifetime = kDefaultLifetime;
    float age = 0.0f;
    float velocityX = 0.0f;
    float velocityY = -1.0f; // in units of 15 pixels per second
    float measuredWidth = -1.0f; // of the text before the zoom; below 0 until measured
};

class FloatingTextLayer
{
public:
    // Kinds with an icon: 2 an immune hit, 4 gold.
    static constexpr int kImmune = 2;
    static constexpr int kGold = 4;

    // Takes the icons from the sprite set "pz/ui".
    FloatingTextLayer();
    ~FloatingTextLayer();
    FloatingTextLayer(const FloatingTextLayer&) = delete;
    FloatingTextLayer& operator=(const FloatingTextLayer&) = delete;

    // A new text of that kind at (x, y), without a label: the caller writes
    // the text and may change the lifetime. The layer owns it.
    FloatingText* add(float x, float y, int kind);
    // Updates every text, then deletes the ended ones, keeping the order.
    void update(float dt);
    // Every text in order with the font given (the root board's
    // "pz/data/fonts/main_42_3"); a null font keeps the context's.
    void draw(render::Graphics& graphics, render::Font* font) const;

    const std::vector<FloatingText*>& texts() const { return mTexts; }

private:
    render::Image* mIcons[5] = {}; // by kind, not owned (the sprite set's)
    std::vector<FloatingText*> mTexts; // owned
};
}
