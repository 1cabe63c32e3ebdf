// "pz/tutorial.xml" as the tutorial reads it over the default data's layout
// and strings, then played as the game plays it over a small game that only
// keeps the step records: every step's own events under its condition, the
// game's events, the skip button's hover and click, the in-game menu's
// suspend and resume, a level load, a profile switch and the skip.

#include "Core/File/Profiles.h"
#include "Core/Layer/Layer.h"
#include "Game/Tutorial/PZTutorial.h"
#include "Game/Tutorial/TutorialButton.h"
#include "Game/Tutorial/TutorialHost.h"
#include "Platform/Win32/Utf8.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <map>
#include <string>
#include <vector>

namespace
{
class Game : public zv::TutorialHost
{
public:
    bool isTutorialAvailable() override { return available; }
    void setTutorialAvailable(bool on) override { available = on; }
    int getStepState(int id) override { return states[id]; }
    void setStepState(int id, int state) override { states[id] = state; }
    void setTutorialParam(const std::wstring&, int) override {}
    int currentEpisode() const override { return episode; }
    int currentLevel() const override { return level; }
    void setGameSpeed(float) override {}
    void refreshSpeedButtons() override {}
    void setDropChanceOverride(int) override {}
    void setHighlightedSpot(int) override {}
    void setBlockShop(int) override {}
    void setBlockUI(int) override {}
    void resetSpellCooldowns() override {}
    void showCancelDialog() override { asked = true; }
    void addGems(int) override {}
    void addMoney(int) override {}
    layer::Layer* overlayParent() override { return &overlay; }

    bool available = true;
    bool asked = false;
    std::map<int, int> states;
    int episode = 0;
    int level = 0;
    // Outlives the tutorial, which detaches its pictures at the end.
    layer::Layer overlay;
};

// What the battlefield and the HUD report besides the script's own events.
const wchar_t* const kGameEvents[] = {L"unlock_window_close", L"level_1_1_start", L"tower_select", L"tower_built",
                                      L"tower_upgraded", L"buildspot_bought", L"shop_state_changed", L"gem_dropped",
                                      L"gem_collected", L"spell_casted", L"wave_1_spawned_0", L"wave_vanish_1"};

void Setup()
{
    static const bool done = [] {
        fuzz::WorkContainer();
        fuzz::MountDefaultData();
        file::Profiles::Instance()->SetOtherInstanceRunning(true); // nothing is saved
        return true;
    }();
    (void)done;
}

void PressSkip(zv::PZTutorial& tutorial, Game& game)
{
    const math::Point3& at = tutorial.getSkipButton().GetPosition();
    tutorial.onMouseMove(at.x, at.y);
    tutorial.update(0.1f);
    tutorial.onClick(at.x, at.y);
    if (game.asked)
        tutorial.keepShowing(); // the question declined
    game.asked = false;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    static const std::wstring path = win32::Utf8ToWide(fuzz::WorkFolder() + "tutorial.xml");
    fuzz::WriteFile("tutorial.xml", data, size);
    Game game;
    zv::PZTutorial tutorial(game, path);
    // The steps' events, copied: the list is the tutorial's.
    struct Events
    {
        int episode, level;
        std::wstring activate, complete;
    };
    std::vector<Events> events;
    for (const zv::TutorialStep& step : tutorial.getSteps())
        events.push_back({step.episode, step.level, step.activateEvent, step.completeEvent});
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const Events& step : events)
        {
            game.episode = step.episode;
            game.level = step.level;
            tutorial.onEvent(step.activate);
            PressSkip(tutorial, game);
            tutorial.suspend();
            tutorial.onEvent(step.complete);
            tutorial.resume();
            tutorial.onEvent(step.complete);
        }
        for (const wchar_t* name : kGameEvents)
            tutorial.onEvent(name);
        PressSkip(tutorial, game);
        // The next level, then the same profile chosen again.
        tutorial.resetUnfinishedSteps();
        tutorial.reloadStepStates();
    }
    tutorial.cancel();
    tutorial.onEvent(L"tower_select");
    return 0;
}
