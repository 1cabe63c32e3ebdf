#pragma once

// The level selection: the levels of the current episode in the current
// difficulty as a grid of plates, seven to a row, each telling whether the
// level is locked, open, completed or completed with three stars, how many
// stars it earned, whether it is new, and (with a glow and a green number)
// which level is to be played next. Above them the episode's title and the
// difficulty tabs (none in hardcore), beside them the gem total and the
// switch to the hardcore levels. hitTest names the plate under a point; the
// dispatcher starts the level and acts on the buttons "back", "upgrade"
// and "unlocked_d".

#include "Core/Math/Rect.h"
#include "Game/Screens/HUDWindow.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace layer
{
class ImageLayer;
class Layer;
class ParticlesLayer;
class TextLayer;
}

namespace render
{
class ParticleEmitter;
}

namespace zv
{
class PZMap;
class TabStrip;

class LevelPlate
{
public:
    static constexpr int kPerRow = 7;
    static constexpr float kSpacing = 125.0f;
    static constexpr float kFirstX = 80.0f;
    static constexpr float kFirstY = 220.0f;
    static constexpr int kMaxStars = 3;
    static constexpr float kMaxZoom = 1.1f;

    // The plate of one level of the episode in the battlefield's mode, its
    // pictures from the level select's layout.
    LevelPlate(PZMap& map, int episode, int levelIndex, file::ImageContainer& layout);
    ~LevelPlate();
    LevelPlate(const LevelPlate&) = delete;
    LevelPlate& operator=(const LevelPlate&) = delete;

    // Strictly inside the plate's rectangle.
    bool contains(int x, int y) const;
    // The hover zoom (grows 0.5 per second, shrinks 1 per second) and the effect.
    void update(float dt);

    bool open = false;
    int episode = 0;
    bool hasStars = false;
    int stars = 0; // 0 to 3
    bool hovered = false;
    float zoom = 1.0f;
    int levelIndex = 0;
    math::RectF rect; // canvas pixels
    // root sits at the rectangle's centre and carries the zoom; plateLayer
    // holds the picture, the number, the badge and the stars.
    std::unique_ptr<layer::TextLayer> numberText;
    std::unique_ptr<layer::TextLayer> badgeText;
    std::unique_ptr<layer::ImageLayer> badgeImage;
    std::array<std::unique_ptr<layer::ImageLayer>, kMaxStars> starLayers;
    std::unique_ptr<layer::ImageLayer> starsPlate;
    std::unique_ptr<render::ParticleEmitter> effect; // "active_lvl" on the next level to play
    std::unique_ptr<layer::ParticlesLayer> effectLayer; // draws effect; deleted before it
    std::unique_ptr<layer::ImageLayer> plateLayer;
    std::unique_ptr<layer::Layer> root;
};

class HUDLevelSelect : public HUDWindow
{
public:
    static constexpr const wchar_t* kLayoutPath = L"pz/level_select";
    static constexpr const wchar_t* kMusicPath = L"pz/data/music/main_menu.ogg";
    static constexpr float kHardcoreButtonX = 857.0f;
    static constexpr float kHardcoreButtonY = 448.0f;
    // The profile's notice that the hardcore description was shown.
    static constexpr int kHardcoreNotice = 0;

    // Reads "pz/level_select" (kept open), the title, the hardcore switch
    // and its badge, the gems, the tabs and the plates; then the levels of
    // this mode count as seen.
    explicit HUDLevelSelect(PZMap& map);
    ~HUDLevelSelect() override;

    // The base, the plates, the title and the badge, the tabs.
    void draw(render::Graphics* graphics) override;
    // The base, the plates, the tabs; in hardcore the description once per profile.
    void update(float dt) override;
    // Open plates take their hover; locked ones never zoom.
    void onMouseMove(int x, int y) override;
    // A tab changes the difficulty (stored in the profile) and rebuilds
    // the plates, the current one too.
    void onMouseDown(int x, int y) override;
    // The level index of the first plate strictly holding the point, locked
    // ones too; -1 when none.
    int hitTest(int x, int y) override;

    // The plates of the current episode and mode, built anew.
    void buildPlates();

    std::vector<std::unique_ptr<LevelPlate>> levelPlates; // level order
    std::unique_ptr<layer::TextLayer> titleLayer;
    std::unique_ptr<layer::TextLayer> hardcoreBadgeText;
    std::unique_ptr<layer::ImageLayer> hardcoreBadge;
    std::unique_ptr<TabStrip> tabs;

private:
    int levelCount() const;

    PZMap& mMap;
};
}
