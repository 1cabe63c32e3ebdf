/*
 * Tests the tutorial at three depths: the script reader on its own, single commands and steps
 * against a RecordingGame, and a whole PZTutorial run from files in a temporary folder. In the
 * whole runs start() writes the files, builds the tutorial and empties the game's log; the test
 * then sends events or clicks and compares what take() returns with the exact calls in order. As
 * take() empties the log, a test that does not care about the first step's calls discards them
 * before going on. Step states are kept in the game's map, so tests both read them there and plant
 * them there before an event.
 */
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Game/Tutorial/TutorialButton.h"
#include "Game/Tutorial/TutorialScript.h"
#include "Tests/Game/Tutorial/TutorialFixture.h"

#include <gtest/gtest.h>

namespace zv::test
{
namespace
{
using Log = std::vector<std::string>;

// Stands in for the string lookup. The brackets make a looked-up text differ from its key, so "t"
// read back as "<t>" shows that the reader did call the lookup.
std::wstring keyAsText(const std::wstring& key)
{
    return L"<" + key + L">";
}

TEST(TutorialScriptTest, ReadsEveryFieldOfAStepAndDefaultsWhatIsMissing)
{
    // The second step has a condition and a show element without attributes. Their presence is
    // enough for the step to be kept, and its fields then show the defaults.
    const std::string script = R"(<tutorial>
      <step id="51" activate="buildspot_bought" complete="tower_built">
        <condition shop="-1" episode="1" level="2"/>
        <show folder="own_spot">
          <text place="text" string="first"/><text place="title" string="t"/><text place="text" string="second"/>
        </show>
        <cmds><cmd param="pause" value="1"/><cmd param="addGems"/></cmds>
        <onComplete><cmd param="spot" value="-1"/></onComplete>
      </step>
      <step><condition/><show/></step>
    </tutorial>)";
    std::vector<TutorialStep> steps;
    ASSERT_TRUE(readTutorialScript(script, L"test.xml", keyAsText, steps));
    ASSERT_EQ(steps.size(), 2u);
    const TutorialStep& step = steps[0];
    EXPECT_EQ(step.id, 51);
    EXPECT_EQ(step.activateEvent, L"buildspot_bought");
    EXPECT_EQ(step.completeEvent, L"tower_built");
    EXPECT_EQ(step.shop, -1);
    EXPECT_EQ(step.episode, 1);
    EXPECT_EQ(step.level, 2);
    EXPECT_EQ(step.showFolder, L"own_spot");
    // A later text of the same place replaces the earlier one; texts are looked up as read.
    EXPECT_EQ(step.texts, (std::map<std::wstring, std::wstring>{{L"text", L"<second>"}, {L"title", L"<t>"}}));
    ASSERT_EQ(step.commands.size(), 2u);
    EXPECT_EQ(step.commands[0].param, L"pause");
    EXPECT_EQ(step.commands[0].value, 1);
    // The addGems command has no value attribute and reads as 0.
    EXPECT_EQ(step.commands[1].value, 0);
    ASSERT_EQ(step.completionCommands.size(), 1u);
    EXPECT_EQ(step.completionCommands[0].value, -1);

    const TutorialStep& bare = steps[1];
    EXPECT_EQ(bare.id, 0);
    EXPECT_TRUE(bare.activateEvent.empty());
    EXPECT_EQ(bare.shop, 0);
    EXPECT_TRUE(bare.commands.empty());
    EXPECT_TRUE(bare.texts.empty());
}

// A step needs both elements, and one that lacks either is dropped without failing the rest of the
// script, so the read still returns true and step 3 comes through.
TEST(TutorialScriptTest, AStepWithoutConditionOrShowIsLeftOutAndLogged)
{
    ::test::LogCapture::Clear();
    std::vector<TutorialStep> steps;
    ASSERT_TRUE(readTutorialScript(R"(<tutorial>
      <step id="1"><show folder="a"/></step>
      <step id="2"><condition/></step>
      <step id="3"><condition/><show folder="c"/></step>
    </tutorial>)",
                                   L"test.xml", keyAsText, steps));
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].id, 3);
    EXPECT_EQ(::test::LogCapture::Records().size(), 2u);
    // The 2 is the script line on which the step with id 1 stands. The message calls it step 0, so
    // that number is not the id written in the script.
    EXPECT_TRUE(::test::LogCapture::Contains(L"test.xml(2): step 0 has no <condition> or <show>"));
}

TEST(TutorialScriptTest, TextThatIsNotATutorialGivesNoSteps)
{
    // In turn: nothing at all, XML that is cut off, sound XML with another root element, bytes
    // that are not text, and text without markup.
    const std::string cases[] = {"", "<tutorial><step id=\"1\">", "<steps/>", std::string("\x01\xff\xfe<", 4),
                                 "plain words"};
    for (const std::string& text : cases)
    {
        SCOPED_TRACE(text);
        ::test::LogCapture::Clear();
        // The vector starts with one step in it, so finding it empty afterwards proves that a
        // failed read clears what the caller passed in.
        std::vector<TutorialStep> steps(1);
        EXPECT_FALSE(readTutorialScript(text, L"test.xml", keyAsText, steps));
        EXPECT_TRUE(steps.empty());
        EXPECT_TRUE(::test::LogCapture::Contains(L"test.xml(0): not a tutorial script"));
    }
}

TEST(TutorialCommandTest, EachCommandActsOnTheGame)
{
    // One command and the calls it must make on the game, in order. An empty list means the
    // command is ignored.
    struct Case
    {
        const wchar_t* param;
        int value;
        Log expected;
    };
    // Pause is turned round into a speed: 1 gives speed 0 and 0 gives speed 1. Any other value,
    // like the 2 here, sets no speed but still refreshes the buttons. The drop chance goes to two
    // places, the stored parameter and the running game. For completeStep the value is the step's
    // id, and 2 is the state of a done step.
    const Case cases[] = {
        {L"pause", 0, {"speed 1", "speed buttons"}},
        {L"pause", 1, {"speed 0", "speed buttons"}},
        {L"pause", 2, {"speed buttons"}},
        {L"dropChanceOverride", 1, {"param dropChanceOverride 1", "drop override 1"}},
        {L"blockShop", 1, {"block shop 1"}},
        {L"blockUI", 3, {"block ui 3"}},
        {L"addGems", 2, {"gems +2"}},
        {L"addMoney", 150, {"gold +150"}},
        {L"spot", 5, {"spot 5"}},
        {L"resetSpell", 0, {"spells ready"}},
        {L"completeStep", 7, {"step 7=2"}},
        {L"Pause", 1, {}}, // names are compared exactly
        {L"explode", 1, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.param, c.param + wcslen(c.param)) + " " + std::to_string(c.value));
        // A new game for each case keeps one command's calls out of the next comparison.
        RecordingGame game;
        runTutorialCommand({c.param, c.value}, game);
        EXPECT_EQ(game.take(), c.expected);
    }
}

// With shop at -1 the step reacts just where both its episode and its level match the battlefield.
// With the other values tried, 0 and 1, the place is not compared.
TEST(TutorialStepTest, TheConditionPicksTheLevelOnlyWithShopMinusOne)
{
    struct Case
    {
        int shop;
        int episode, level; // where the battlefield is
        bool reacts;
    };
    // The step waits at episode 0, level 1. The second case misses by the level and the third by
    // the episode; the fourth is at 3,2 and reacts all the same because its shop is 0.
    const Case cases[] = {
        {-1, 0, 1, true}, {-1, 0, 0, false}, {-1, 1, 1, false}, {0, 3, 2, true}, {1, 0, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.shop) + " at " + std::to_string(c.episode) + "," + std::to_string(c.level));
        RecordingGame game;
        game.episode = c.episode;
        game.level = c.level;
        TutorialStep step;
        step.id = 4;
        step.activateEvent = L"tower_built";
        step.shop = c.shop;
        step.episode = 0;
        step.level = 1;
        EXPECT_EQ(step.handleEvent(L"tower_built", game) == TutorialStep::Reaction::Activated, c.reacts);
        // Looking up an id that was not set adds it to the map as 0, which is the not-started
        // state, so a step that did not react passes without an entry of its own.
        EXPECT_EQ(game.states[4], c.reacts ? TutorialStepActive : TutorialStepNotStarted);
    }
}

// The steps are offered an event in file order. On tower_select step 0 completes and runs its
// completion commands, and step 1, standing after it, then activates on the same event.
TEST_F(TutorialTest, OneEventCompletesAStepAndActivatesTheNextInFileOrder)
{
    PZTutorial& t = start(kTwoSteps);
    t.onEvent(L"level_start");
    EXPECT_EQ(game.take(), (Log{"step 0=1", "speed 0", "speed buttons", "spot 0"}));
    ASSERT_TRUE(t.isShown());
    // Folder "a" has two text places, "text" and "more/note", so two layers appear although the
    // step gives a text for just one of them.
    ASSERT_EQ(t.getTextLayers().size(), 2u);
    EXPECT_EQ(t.getTextLayers()[0]->GetText(), L"Build here");

    t.onEvent(L"tower_select");
    // Step 1 has no commands for its activation, so its new state is the last line.
    EXPECT_EQ(game.take(), (Log{"step 0=2", "spot -1", "step 1=1"}));
    EXPECT_TRUE(t.isShown());
    ASSERT_EQ(t.getTextLayers().size(), 1u);
    EXPECT_EQ(t.getTextLayers()[0]->GetText(), L"Now upgrade");
    EXPECT_EQ(t.getPictureLayers().size(), 1u);

    // Completing the shown step runs its commands and takes its pictures away.
    t.onEvent(L"tower_built");
    EXPECT_EQ(game.take(), (Log{"step 1=2", "speed 1", "speed buttons"}));
    EXPECT_FALSE(t.isShown());
    EXPECT_TRUE(t.getTextLayers().empty());
    EXPECT_TRUE(t.getPictureLayers().empty());
    EXPECT_TRUE(game.root.GetChildren().empty());

    // Done steps never come back; events no step waits for change nothing.
    for (const wchar_t* event : {L"level_start", L"tower_select", L"tower_built", L"wave_forced"})
        t.onEvent(event);
    EXPECT_TRUE(game.take().empty());
    EXPECT_FALSE(t.isShown());
}

TEST_F(TutorialTest, TheOrderOfTheFileDecidesWhatAnEventLeavesOnScreen)
{
    // The second step is first in the file: it activates on the event, then
    // the first one completes on it and hides the pictures.
    std::string script = kTwoSteps;
    // Cuts the script into its two step blocks and joins them the other way round. Step 1's block
    // runs up to the closing tag, and step 0's block runs up to where step 1 began.
    const size_t second = script.find("  <step id=\"1\"");
    const size_t end = script.find("</tutorial>");
    script = "<tutorial>\n" + script.substr(second, end - second) +
             script.substr(script.find("  <step id=\"0\""), second - script.find("  <step id=\"0\"")) + "</tutorial>";
    PZTutorial& t = start(script);
    t.onEvent(L"level_start");
    t.onEvent(L"tower_select");
    EXPECT_EQ(game.states[1], TutorialStepActive);
    EXPECT_EQ(game.states[0], TutorialStepDone);
    // Step 1 is active in the profile and yet nothing is on screen: completing a step takes the
    // pictures down even when they belong to a step that activated a moment before.
    EXPECT_FALSE(t.isShown());
}

TEST_F(TutorialTest, AShowFolderKeepsItsPicturesApartFromItsTextPlaces)
{
    PZTutorial& t = start(kTwoSteps);
    t.onEvent(L"level_start");
    // Pictures at their layer's corner, in the picture group.
    ASSERT_EQ(t.getPictureLayers().size(), 2u);
    EXPECT_EQ(t.getPictureLayers()[0]->GetPosition().x, 10.0f);
    EXPECT_EQ(t.getPictureLayers()[0]->GetPosition().y, 20.0f);
    // This picture is "a/more/ring": folders inside the show folder are gathered as well.
    EXPECT_EQ(t.getPictureLayers()[1]->GetPosition().x, 200.0f);
    EXPECT_NE(t.getPictureLayers()[0]->GetImage(), nullptr);
    EXPECT_EQ(t.getPictureGroup().GetChildren().size(), 2u);
    // Places take the step's text (none for a place it does not name), centred on the place.
    ASSERT_EQ(t.getTextLayers().size(), 2u);
    const layer::TextLayer& text = *t.getTextLayers()[0];
    const layer::TextLayer& note = *t.getTextLayers()[1];
    EXPECT_EQ(text.GetText(), L"Build here");
    // The place starts at 20,30 and is 80 x 30, so its middle is 20 + 40 = 60 across and 30 + 15 =
    // 45 down.
    EXPECT_EQ(text.GetPosition().x, 60.0f);
    EXPECT_EQ(text.GetPosition().y, 45.0f);
    // The text wraps at the width of its place.
    EXPECT_EQ(text.GetFormat().mMaxWidth, 80.0f);
    EXPECT_EQ(text.GetScale().x, 1.0f) << "a place taller than a line takes the text at full size";
    EXPECT_EQ(note.GetText(), L"");
    EXPECT_EQ(note.GetPosition().x, 330.0f);
    EXPECT_EQ(t.getTextGroup().GetChildren().size(), 2u);
    // Over the game in this order: pictures, texts, then the skip button on top.
    const std::vector<layer::Layer*> expected = {&t.getPictureGroup(), &t.getTextGroup(), &t.getSkipButton()};
    EXPECT_EQ(game.root.GetChildren(), expected);
    EXPECT_TRUE(t.getPictureGroup().IsVisible());
}

TEST_F(TutorialTest, APlaceLowerThanItsTextsLineTakesTheTextSmallerOnOneLine)
{
    // "Build here" lies out 100 x 20 in the recording font.
    std::string script = kTwoSteps;
    // This must match the fixture's script letter for letter. If it is not found, replace() gets
    // npos as its position and throws.
    const std::string show = "<show folder=\"a\"><text place=\"text\" string=\"tip_a\"/></show>";
    script.replace(script.find(show), show.size(),
                   "<show folder=\"strip\"><text place=\"wide\" string=\"tip_a\"/>"
                   "<text place=\"narrow\" string=\"tip_a\"/></show>");
    PZTutorial& t = start(script);
    t.onEvent(L"level_start");
    ASSERT_EQ(t.getTextLayers().size(), 2u);
    struct Case
    {
        const char* place;
        float scale; // to the place's height, or narrower still to its width
        float centreX;
    };
    // The wide place is 400 x 10: 10 / 20 gives 0.5, and the text is then 50 wide, which fits. The
    // narrow one is 40 x 10: by height it would also be 0.5, but 50 does not fit into 40, so the
    // width decides with 40 / 100 = 0.4.
    const Case cases[] = {{"wide", 0.5f, 200.0f}, {"narrow", 0.4f, 20.0f}};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].place);
        const layer::TextLayer& text = *t.getTextLayers()[i];
        EXPECT_EQ(text.GetText(), L"Build here");
        EXPECT_FLOAT_EQ(text.GetScale().x, cases[i].scale);
        EXPECT_FLOAT_EQ(text.GetScale().y, cases[i].scale);
        EXPECT_EQ(text.GetFormat().mMaxWidth, 0.0f) << "a strip does not wrap";
        EXPECT_EQ(text.GetPosition().x, cases[i].centreX);
    }
}

TEST_F(TutorialTest, AStepWithoutItsFolderShowsOnlyTheSkipButton)
{
    std::string script = kTwoSteps;
    // The 10 is the length of the attribute being replaced. No layout is written for "gone", so
    // the step activates without pictures or places, but it counts as shown and can still be
    // skipped.
    script.replace(script.find("folder=\"a\""), 10, "folder=\"gone\"");
    PZTutorial& t = start(script);
    t.onEvent(L"level_start");
    EXPECT_TRUE(t.isShown());
    EXPECT_TRUE(t.getPictureLayers().empty());
    EXPECT_TRUE(t.getTextLayers().empty());
    EXPECT_EQ(game.root.GetChildren().back(), &t.getSkipButton());
}

TEST_F(TutorialTest, CompleteStepOnTheShownStepLeavesItsPicturesUntilAnotherStepShows)
{
    std::string script = kTwoSteps;
    // Step 0 now completes itself while it is activating. The 29 is the length of the replaced
    // command and must change with it.
    script.replace(script.find("<cmd param=\"spot\" value=\"0\"/>"), 29, "<cmd param=\"completeStep\" value=\"0\"/>");
    PZTutorial& t = start(script);
    t.onEvent(L"level_start");
    EXPECT_EQ(game.states[0], TutorialStepDone);
    ASSERT_TRUE(t.isShown());
    // Its own completing event finds it done: no completion commands, and
    // the next step still shows over it.
    t.onEvent(L"tower_select");
    // The log was not emptied after level_start, so the count below covers both events.
    const Log log = game.take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "spot -1"), 0);
    EXPECT_EQ(t.getTextLayers().size(), 1u);
    EXPECT_EQ(t.getTextLayers()[0]->GetText(), L"Now upgrade");
}

TEST_F(TutorialTest, TheSkipButtonAsksOnlyWhileAStepIsShown)
{
    PZTutorial& t = start(kTwoSteps);
    TutorialButton& button = t.getSkipButton();
    // Centred on the hover picture's rectangle.
    EXPECT_EQ(button.GetPosition().x, 952.0f);
    EXPECT_EQ(button.GetPosition().y, 30.0f);
    // The click hits the button's place, but no step is shown yet, so nothing is asked.
    t.onClick(952.0f, 30.0f);
    EXPECT_TRUE(game.take().empty());

    t.onEvent(L"level_start");
    (void)game.take();
    t.onClick(500.0f, 500.0f);
    EXPECT_TRUE(game.take().empty());
    t.onMouseMove(952.0f, 30.0f);
    EXPECT_TRUE(button.hovered);
    t.update(0.05f);
    EXPECT_GT(button.scale, 1.0f);

    t.onClick(952.0f, 30.0f);
    EXPECT_EQ(game.take(), Log{"skip question"});
    // Asking already makes isShown() false, and it stays so until keepShowing() or a later step.
    EXPECT_FALSE(t.isShown());
    t.onClick(952.0f, 30.0f); // the question is open: the button is still
    EXPECT_TRUE(game.take().empty());
    // Declined: the button reacts again and the step is still there.
    t.keepShowing();
    EXPECT_TRUE(t.isShown());
    EXPECT_EQ(t.getTextLayers().size(), 2u);
}

TEST_F(TutorialTest, CancelTurnsTheTutorialOffAndLiftsEveryBlock)
{
    PZTutorial& t = start(kTwoSteps);
    t.onEvent(L"level_start");
    (void)game.take();
    t.cancel();
    // The blocks are lifted first and the profile's setting is switched off last. No step state is
    // written, so cancelling does not mark steps as done.
    EXPECT_EQ(game.take(), (Log{"drop override 0", "param dropChanceOverride 0", "block shop 0", "block ui 0",
                                "spot -1", "available 0"}));
    EXPECT_FALSE(t.isEnabled());
    EXPECT_FALSE(t.isShown());
    EXPECT_TRUE(game.root.GetChildren().empty());
    t.onEvent(L"tower_select");
    EXPECT_TRUE(game.take().empty());
    EXPECT_EQ(game.states[1], TutorialStepNotStarted);
}

TEST_F(TutorialTest, SuspendHidesTheStepAndResumeBringsItBack)
{
    PZTutorial& t = start(kTwoSteps);
    t.onEvent(L"level_start");
    (void)game.take();
    t.suspend();
    EXPECT_FALSE(t.isShown());
    // The cast is needed because the entries of a braced list in a range-for must all have one
    // type, and the button's own type is a derived one.
    for (layer::Layer* part : {&t.getPictureGroup(), &t.getTextGroup(), static_cast<layer::Layer*>(&t.getSkipButton())})
        EXPECT_FALSE(part->IsVisible());
    t.onClick(952.0f, 30.0f);
    EXPECT_TRUE(game.take().empty());
    t.resume();
    EXPECT_TRUE(t.isShown());
    EXPECT_TRUE(t.getTextGroup().IsVisible());
    EXPECT_TRUE(t.getSkipButton().IsVisible());
    t.onClick(952.0f, 30.0f);
    EXPECT_EQ(game.take(), Log{"skip question"});
}

TEST_F(TutorialTest, ResumeAfterTheStepWentShowsNothing)
{
    PZTutorial& t = start(kTwoSteps);
    t.resume(); // nothing was suspended
    EXPECT_FALSE(t.isShown());
    t.onEvent(L"level_start");
    t.suspend();
    // Hiding the step while it is suspended also drops what resume() would have brought back.
    t.hideStep();
    t.resume();
    EXPECT_FALSE(t.isShown());
    t.onClick(952.0f, 30.0f);
    // The log still holds the calls from level_start, so the test counts the question instead of
    // expecting an empty log.
    EXPECT_EQ(std::count(game.log.begin(), game.log.end(), "skip question"), 0);
}

TEST_F(TutorialTest, EventsAreIgnoredWhileTheTutorialIsOff)
{
    game.available = false;
    PZTutorial& t = start(kTwoSteps);
    EXPECT_FALSE(t.isEnabled());
    t.onEvent(L"level_start");
    EXPECT_TRUE(game.take().empty());
    EXPECT_FALSE(t.isShown());
    // Another profile with the tutorial on: the states come from it.
    game.available = true;
    // The map is changed without telling the tutorial. reloadStepStates() has to be called
    // afterwards to bring the states into its steps and to take up the new setting.
    game.states[0] = TutorialStepDone;
    t.reloadStepStates();
    EXPECT_EQ(t.getSteps()[0].state, TutorialStepDone);
    t.onEvent(L"level_start");
    EXPECT_TRUE(game.take().empty());
    // Step 1 does not depend on step 0 having been played in this run; its own event and condition
    // are enough.
    t.onEvent(L"tower_select");
    EXPECT_EQ(game.states[1], TutorialStepActive);
}

TEST_F(TutorialTest, ADamagedScriptIsLoggedAndLeavesTheTutorialOff)
{
    // The "g" ends the \x02 escape because it is not a hex digit. A word starting with a to f
    // there would be read as part of the number.
    for (const char* script : {"<tutorial><step", "\x01\x02garbage"})
    {
        SCOPED_TRACE(script);
        ::test::LogCapture::Clear();
        PZTutorial& t = start(script);
        EXPECT_TRUE(::test::LogCapture::Contains(L"pz/tutorial.xml(0): not a tutorial script"));
        EXPECT_FALSE(t.isEnabled());
        EXPECT_TRUE(t.getSteps().empty());
        t.onEvent(L"level_start");
        EXPECT_FALSE(t.isShown());
        // The profile keeps its own setting.
        EXPECT_TRUE(game.available);
    }
    // The start() without a script writes just the strings and the layout, so the file stays
    // missing. That is logged with a message of its own, apart from the one for a damaged script.
    std::filesystem::remove(mFolder / "pz/tutorial.xml");
    ::test::LogCapture::Clear();
    EXPECT_TRUE(start().getSteps().empty());
    EXPECT_TRUE(::test::LogCapture::Contains(L"pz/tutorial.xml(0): missing or unreadable"));
}

TEST_F(TutorialTest, ALevelLoadRestartsHalfDoneStepsInTheirPairs)
{
    struct Case
    {
        const char* what;
        std::map<int, int> before;
        std::map<int, int> after; // only the ids that matter
    };
    // The pairs are 0 with 1, 3 with 4, and 5 with 51. While the second step of 0/1 or 3/4 is not
    // done, the first goes back to 0 even from done, as 3 does when 4 is still at 0. Once the
    // second is done, the first is left alone even at 1. The pair 5/51 differs: a done 5 stays
    // done while 51 starts again. The remaining ids go from 1 to 0 on their own.
    const Case cases[] = {
        {"every step half-done starts again",
         {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {51, 1}, {6, 1}, {7, 1}, {8, 1}},
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {51, 0}, {6, 0}, {7, 0}, {8, 0}}},
        {"done steps stay done", {{1, 2}, {2, 2}, {4, 2}, {51, 2}, {6, 2}}, {{1, 2}, {2, 2}, {4, 2}, {51, 2}, {6, 2}}},
        {"a done first step of an unfinished pair starts again", {{0, 2}, {1, 1}, {3, 2}, {4, 0}},
         {{0, 0}, {1, 0}, {3, 0}, {4, 0}}},
        {"a finished pair keeps its first step as it is", {{0, 1}, {1, 2}, {3, 1}, {4, 2}, {5, 1}, {51, 2}},
         {{0, 1}, {1, 2}, {3, 1}, {4, 2}, {5, 1}, {51, 2}}},
        {"a done step 5 stays done while 51 starts again", {{5, 2}, {51, 1}}, {{5, 2}, {51, 0}}},
    };
    // The script holds steps 0 and 1 alone, while the cases also cover 2 to 8 and 51: the reset
    // works on the game's records by id, not on the steps that were loaded.
    PZTutorial& t = start(kTwoSteps);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        game.states = c.before;
        t.onEvent(L"level_start");
        (void)game.take();
        t.resetUnfinishedSteps();
        for (const auto& [id, state] : c.after)
            EXPECT_EQ(game.states[id], state) << "step " << id;
        const Log log = game.take();
        // How many step lines come first depends on the case, so just the last four are compared.
        // Unlike cancel(), the reset leaves the stored drop chance parameter and the tutorial's
        // setting as they are.
        const Log lifted(log.end() - 4, log.end());
        EXPECT_EQ(lifted, (Log{"drop override 0", "block shop 0", "block ui 0", "spot -1"}));
        // The pictures of the level before go with it.
        EXPECT_FALSE(t.isShown());
        EXPECT_TRUE(game.root.GetChildren().empty());
    }
}
}
}
