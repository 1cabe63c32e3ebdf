#pragma once

// A tutorial over a game that records what the tutorial does to it: the
// profile's step records in a map, the battlefield, HUD and wallet calls as
// lines of a log, and a root layer for the pictures. The data root is a
// temporary folder holding the script, the strings and a small layout.

#include "Core/Layer/Layer.h"
#include "Game/Tutorial/PZTutorial.h"
#include "Game/Tutorial/TutorialHost.h"
#include "Tests/Game/Screens/ScreenFixture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zv::test
{
class RecordingGame : public TutorialHost
{
public:
    bool isTutorialAvailable() override { return available; }
    void setTutorialAvailable(bool on) override
    {
        available = on;
        note("available " + std::to_string(on));
    }
    int getStepState(int id) override { return states[id]; }
    void setStepState(int id, int state) override
    {
        states[id] = state;
        note("step " + std::to_string(id) + "=" + std::to_string(state));
    }
    void setTutorialParam(const std::wstring& name, int value) override
    {
        note("param " + std::string(name.begin(), name.end()) + " " + std::to_string(value));
    }
    int currentEpisode() const override { return episode; }
    int currentLevel() const override { return level; }
    void setGameSpeed(float speed) override { note("speed " + std::to_string(static_cast<int>(speed))); }
    void refreshSpeedButtons() override { note("speed buttons"); }
    void setDropChanceOverride(int value) override { note("drop override " + std::to_string(value)); }
    void setHighlightedSpot(int spot) override { note("spot " + std::to_string(spot)); }
    void setBlockShop(int value) override { note("block shop " + std::to_string(value)); }
    void setBlockUI(int value) override { note("block ui " + std::to_string(value)); }
    void resetSpellCooldowns() override { note("spells ready"); }
    void showCancelDialog() override { note("skip question"); }
    void addGems(int gems) override { note("gems +" + std::to_string(gems)); }
    void addMoney(int gold) override { note("gold +" + std::to_string(gold)); }
    layer::Layer* overlayParent() override { return &root; }

    // The log since the last call.
    std::vector<std::string> take()
    {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    bool available = true;
    std::map<int, int> states;
    int episode = 0;
    int level = 0;
    std::vector<std::string> log;
    layer::Layer root;

private:
    void note(const std::string& what) { log.push_back(what); }
};

class TutorialTest : public ScreenTest
{
protected:
    // Writes the script (and the strings and layout below) and makes the tutorial.
    PZTutorial& start(const std::string& script)
    {
        mFolder.Write("pz/tutorial.xml", script);
        return start();
    }
    PZTutorial& start()
    {
        WriteStrings("tip_a;Build here\ntip_b;Now upgrade\ntutorial_skip_label;Skip\n");
        ::test::WriteLayout(mFolder, "pz/data/tutorial",
                            {{"a/board", 10, 20, 100, 50},
                             {"a/text", 20, 30, 80, 30},
                             {"a/more/ring", 200, 210, 40, 40},
                             {"a/more/note", 300, 300, 60, 20},
                             {"b/board", 0, 0, 30, 30},
                             {"b/text", 40, 40, 60, 20},
                             {"strip/wide", 0, 700, 400, 10},
                             {"strip/narrow", 0, 720, 40, 10}});
        // The text places carry no picture.
        for (const char* place : {"a/text", "a/more/note", "b/text", "strip/wide", "strip/narrow"})
            std::filesystem::remove(mFolder / ("pz/data/tutorial/" + std::string(place) + ".png"));
        ::test::WriteLayout(mFolder, "pz/data/tutorial/skip",
                            {{"button/b4_normal", 900, 10, 100, 40}, {"button/b4_over", 904, 12, 96, 36}});
        tutorial = std::make_unique<PZTutorial>(game);
        (void)game.take();
        return *tutorial;
    }
    void TearDown() override
    {
        tutorial.reset();
        ScreenTest::TearDown();
    }

    RecordingGame game;
    std::unique_ptr<PZTutorial> tutorial;
};

// Two steps of the first level one after the other, with the texts of the strings.
inline const char* const kTwoSteps = R"(<tutorial>
  <step id="0" activate="level_start" complete="tower_select">
    <condition shop="-1" episode="0" level="0"/>
    <show folder="a"><text place="text" string="tip_a"/></show>
    <cmds><cmd param="pause" value="1"/><cmd param="spot" value="0"/></cmds>
    <onComplete><cmd param="spot" value="-1"/></onComplete>
  </step>
  <step id="1" activate="tower_select" complete="tower_built">
    <condition shop="-1" episode="0" level="0"/>
    <show folder="b"><text place="text" string="tip_b"/></show>
    <onComplete><cmd param="pause" value="0"/></onComplete>
  </step>
</tutorial>)";
}
