#pragma once

// The logo pictures that open the game, listed in "logo/logo.ini": each
// fades in from black, holds and fades out; a click skips to the next. When
// the last has gone the intro video follows.

#include "Game/Screens/HUDWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace render
{
class Image;
}

namespace zv
{
class HUD;

class PZSplashScreens : public HUDWindow
{
public:
    static constexpr const wchar_t* kListPath = L"logo/logo.ini";
    static constexpr float kFadeInSeconds = 0.5f;
    static constexpr float kHoldSeconds = 1.5f;
    static constexpr float kFadeOutSeconds = 0.5f;

    struct Entry
    {
        enum Phase : int
        {
            FadingIn = 0,
            Holding = 1,
            FadingOut = 2,
            Finished = 3,
        };
        // Time runs on; a phase ends once its time is exceeded.
        void advance(float dt);
        // The black over the picture: 1 - 2t fading in, 2t fading out, else 0.
        float blackAlpha() const;

        std::unique_ptr<render::Image> picture; // null when it could not be loaded
        int phase = FadingIn;
        float time = 0.0f;
    };

    // Reads the list (the game's own unless a path is given: the fuzz
    // target's); a missing or empty list is logged and gives no entries.
    explicit PZSplashScreens(HUD& hud, const std::wstring& listPath = kListPath);
    ~PZSplashScreens() override;

    // The picture names of a list text: blanks removed, the second
    // ';'-field of each non-empty line split at ','.
    static std::vector<std::wstring> parseList(const std::string& text);

    // The current picture centred on the visible canvas, under its fade.
    void draw(render::Graphics* graphics) override;
    // The current entry's phases; the window closes after the last entry.
    void update(float dt) override;
    // Skips to the next entry; "done" when there is none.
    std::wstring onClick(int x, int y) override;
    // The intro video follows.
    void onClose() override;

    std::vector<Entry> entries; // file order
    size_t current = 0;

private:
    HUD& mHud;
};
}
