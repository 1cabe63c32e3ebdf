/*
 * Runs dialogs through a frame manager with small generated animations and checks when they are
 * shown, moved, closed and deleted. Each test loads an effects element into the effects manager,
 * shows a dialog whose name picks its effects, and then steps the frame manager by chosen times.
 * The test dialog writes its calls into an event list and raises a flag when it is destroyed, so
 * order and ownership can both be checked. The last tests cover the loading itself. The effects
 * manager is a shared instance, so it is deleted after every test.
 */
#include "Core/Animation/AnimData.h"
#include "Core/Widget/Dialog.h"
#include "Core/Widget/DialogEffects.h"
#include "Core/Widget/FrameManager.h"
#include "Tests/Support/AnimFiles.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace widget;

// An animation file of `records` equal records that move x linearly from
// 0 to 100 over `length` seconds.
std::string MoveX(float length, int records = 1)
{
    animtest::LayerSpec layer;
    layer.motion[animation::MotionPositionX] = animtest::Ramp(0.0f, 100.0f);
    // Moves the ramp's end key to the chosen length, so x is in proportion to time: with a length
    // of 0.5, x is 50 at 0.25 seconds.
    layer.motion[animation::MotionPositionX].keys[1].time = length;
    return animtest::AnimFile(0.0f, length, std::vector<animtest::LayerSpec>(records, layer));
}

using Events = std::vector<std::string>;

class TestDialog : public Dialog
{
public:
    TestDialog(const std::string& name, Events& events, bool& deleted)
        : Dialog(name), mEvents(events), mDeleted(deleted)
    {
        SetHitRect(0, 0, 50, 50);
    }
    // Sets a flag owned by the test, since the dialog itself cannot be asked once it is gone. The
    // flag and the event list must outlive the dialog.
    ~TestDialog() override { mDeleted = true; }
    LWResultEnum OnShown() override
    {
        mEvents.push_back("shown");
        // The event is noted before the hook runs, so a hook that ends the dialog still leaves
        // "shown" ahead of "close".
        return mOnShown ? mOnShown(*this) : LWResultEnum::Ok;
    }
    LWResultEnum Close() override
    {
        mEvents.push_back("close");
        return Dialog::Close();
    }

    std::function<LWResultEnum(TestDialog&)> mOnShown;

private:
    Events& mEvents;
    bool& mDeleted;
};

// A data folder with a 0.5 s show and a 0.25 s hide animation, the manager
// loaded from the effects element given, and a frame manager.
class DialogEffectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.WorkIn();
        folder.Write("anim/show.anim", MoveX(0.5f));
        folder.Write("anim/hide.anim", MoveX(0.25f));
        folder.Write("anim/double.anim", MoveX(0.5f, 2));
    }
    void TearDown() override
    {
        // Dialogs go first, while the event list, the flag and the effects manager they may use
        // still exist. Existing may give null here, and deleting null does nothing.
        manager.RemoveAllFrames(true, false);
        delete DialogEffectsManager::Existing();
    }

    LWResultEnum Load(const std::string& xml)
    {
        // The document is a member, so the element passed on stays valid after this call returns.
        document.Parse(xml.c_str());
        const tinyxml2::XMLElement* element = document.FirstChildElement("DialogEffects");
        // ASSERT cannot be used in a function that returns a value, so a missing element is noted
        // here and reported as an error below.
        EXPECT_NE(element, nullptr);
        return element ? DialogEffectsManager::Instance()->Load(*element, nullptr) : LWResultEnum::Error;
    }
    LWResultEnum LoadStandard(const char* preload = "")
    {
        // The preload text goes in as attributes of "fade" and must start with a space. "Twice"
        // gets an animation of two records and "Broken" a definition that does not exist. Both
        // load without error and fail only when the dialog is shown.
        return Load(std::string("<DialogEffects><Data>"
                                "<Anim name=\"fade\" show_anim_data=\"anim/show.anim\" "
                                "hide_anim_data=\"anim/hide.anim\"") +
                    preload +
                    "/><Anim name=\"double\" show_anim_data=\"anim/double.anim\" hide_anim_data=\"anim/hide.anim\"/>"
                    "</Data><Dialogs><Options effects=\"fade\"/><Twice effects=\"double\"/>"
                    "<Broken effects=\"missing\"/></Dialogs></DialogEffects>");
    }
    TestDialog* MakeDialog(const std::string& name)
    {
        return new TestDialog(name, events, deleted);
    }
    float X(Dialog* dialog) const { return dialog->GetLayer()->GetPosition().x; }
    bool InStack(Dialog* dialog) const
    {
        for (const FrameManager::StackEntry& entry : manager.Stack())
            if (entry.frame == dialog)
                return true;
        return false;
    }

    ::test::TempFolder folder;
    tinyxml2::XMLDocument document;
    FrameManager manager;
    Events events;
    bool deleted = false;
};

TEST_F(DialogEffectsTest, WithoutEffectsTheDialogIsShownAtOnceAndLeavesAtTheNextUpdate)
{
    ASSERT_EQ(LoadStandard(), LWResultEnum::Ok);
    for (const char* name : {"", "Unlisted"})
    {
        SCOPED_TRACE(name);
        events.clear();
        deleted = false;
        TestDialog* dialog = MakeDialog(name);
        ASSERT_EQ(manager.ShowDialog(dialog, false), LWResultEnum::Ok);
        EXPECT_EQ(events, Events{"shown"});
        EXPECT_EQ(dialog->GetEffects(), nullptr);

        EXPECT_EQ(dialog->EndDialog(true), LWResultEnum::Ok);
        // EndDialog only queues the removal: the dialog is still in the stack and alive until the
        // manager's next update.
        EXPECT_TRUE(InStack(dialog));
        EXPECT_FALSE(deleted);
        ASSERT_EQ(manager.Update(0.016f), LWResultEnum::Ok);
        EXPECT_TRUE(manager.Stack().empty());
        EXPECT_TRUE(deleted);
        EXPECT_EQ(events, (Events{"shown", "close"}));
    }
}

TEST_F(DialogEffectsTest, ShowAndHideAnimationsRunOverTheFrameManagersUpdates)
{
    ASSERT_EQ(LoadStandard(), LWResultEnum::Ok);
    TestDialog* dialog = MakeDialog("Options");
    ASSERT_EQ(manager.ShowDialog(dialog, false), LWResultEnum::Ok);
    auto* effects = dynamic_cast<DialogAnimEffects*>(dialog->GetEffects());
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(effects->GetState(), DialogAnimEffects::Showing);
    // With effects, OnShown waits for the show animation to finish, so nothing has been told yet.
    EXPECT_TRUE(events.empty());

    // The effects task joins the manager at its first update and runs from the next.
    ASSERT_EQ(manager.Update(0.25f), LWResultEnum::Ok);
    EXPECT_FLOAT_EQ(X(dialog), 0.0f);
    ASSERT_EQ(manager.Update(0.25f), LWResultEnum::Ok);
    EXPECT_FLOAT_EQ(X(dialog), 50.0f);
    EXPECT_TRUE(events.empty());
    ASSERT_EQ(manager.Update(0.25f), LWResultEnum::Ok);
    EXPECT_FLOAT_EQ(X(dialog), 100.0f);
    EXPECT_EQ(events, Events{"shown"});
    EXPECT_EQ(effects->GetState(), DialogAnimEffects::Shown);
    ASSERT_EQ(manager.Update(0.25f), LWResultEnum::Ok);
    EXPECT_EQ(events, Events{"shown"});

    ASSERT_EQ(dialog->EndDialog(true), LWResultEnum::Ok);
    EXPECT_EQ(effects->GetState(), DialogAnimEffects::Hiding);
    // The hide animation also runs from 0 to 100, so starting it puts the dialog back from 100 to
    // its first pose at once.
    EXPECT_FLOAT_EQ(X(dialog), 0.0f);
    ASSERT_EQ(manager.Update(0.125f), LWResultEnum::Ok);
    // Half of the 0.25 second hide. The task already belongs to the manager, so this time no
    // update is spent on joining.
    EXPECT_FLOAT_EQ(X(dialog), 50.0f);
    EXPECT_TRUE(InStack(dialog));
    EXPECT_EQ(events, Events{"shown"});

    // The update that ends the hide closes the dialog; the removal it queued
    // runs in the same manager update, after the tasks.
    ASSERT_EQ(manager.Update(0.125f), LWResultEnum::Ok);
    EXPECT_EQ(events, (Events{"shown", "close"}));
    EXPECT_TRUE(manager.Stack().empty());
    EXPECT_TRUE(deleted);
    // The effects task has left the manager as well, so nothing goes on running for a dialog that
    // is gone.
    EXPECT_TRUE(manager.HasNoChildren());
}

TEST_F(DialogEffectsTest, EndingDuringTheShowFinishesTheShowFirst)
{
    ASSERT_EQ(LoadStandard(" preload=\"\""), LWResultEnum::Ok);
    TestDialog* dialog = MakeDialog("Options");
    ASSERT_EQ(manager.ShowDialog(dialog, false), LWResultEnum::Ok);
    // A step of zero lets the task join without moving the animation, so the next step of 0.25
    // lands halfway through the show.
    EXPECT_EQ(manager.Update(0.0f), LWResultEnum::Ok);
    EXPECT_EQ(manager.Update(0.25f), LWResultEnum::Ok);
    ASSERT_EQ(dialog->EndDialog(false), LWResultEnum::Ok);
    auto* effects = dynamic_cast<DialogAnimEffects*>(dialog->GetEffects());
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(effects->GetState(), DialogAnimEffects::Showing);

    // A 10 s step ends the show in one step at its end pose; the hide starts.
    ASSERT_EQ(manager.Update(10.0f), LWResultEnum::Ok);
    EXPECT_EQ(events, Events{"shown"});
    EXPECT_EQ(effects->GetState(), DialogAnimEffects::Hiding);
    // The rest of the 10 seconds is not carried over: the hide stands at its start, and not at
    // 100, until the next update.
    EXPECT_FLOAT_EQ(X(dialog), 0.0f);
    ASSERT_EQ(manager.Update(10.0f), LWResultEnum::Ok);
    EXPECT_FLOAT_EQ(X(dialog), 100.0f);
    EXPECT_EQ(events, (Events{"shown", "close"}));
    EXPECT_TRUE(manager.Stack().empty());
    // Closed without deletion: the dialog stays the caller's.
    EXPECT_FALSE(deleted);
    EXPECT_EQ(dialog->GetEffects(), nullptr);
    // The dialog is out of the stack, so TearDown would not reach it and it has to be deleted
    // here.
    delete dialog;
}

TEST_F(DialogEffectsTest, EndDialogFromOnShownStartsTheHideAtOnce)
{
    ASSERT_EQ(LoadStandard(), LWResultEnum::Ok);
    TestDialog* dialog = MakeDialog("Options");
    dialog->mOnShown = [](TestDialog& shown) { return shown.EndDialog(true); };
    ASSERT_EQ(manager.ShowDialog(dialog, false), LWResultEnum::Ok);
    EXPECT_EQ(manager.Update(0.0f), LWResultEnum::Ok);
    // One second outlasts the 0.5 second show, so OnShown runs and asks for the end. The hide
    // starts within this update but needs another one to finish, which is why "close" is not there
    // yet.
    EXPECT_EQ(manager.Update(1.0f), LWResultEnum::Ok);
    EXPECT_EQ(events, Events{"shown"});
    EXPECT_EQ(manager.Update(1.0f), LWResultEnum::Ok);
    EXPECT_EQ(events, (Events{"shown", "close"}));
    EXPECT_TRUE(deleted);
}

TEST_F(DialogEffectsTest, BadAssignmentsAndAnimationsMakeShowingFail)
{
    ASSERT_EQ(LoadStandard(), LWResultEnum::Ok);
    for (const char* name : {"Broken", "Twice"})
    {
        SCOPED_TRACE(name);
        // A flag for each round, so that one dialog's deletion cannot stand in for the other's.
        bool gone = false;
        TestDialog* dialog = new TestDialog(name, events, gone);
        ::test::LogCapture::Clear();
        EXPECT_EQ(manager.ShowDialog(dialog, false), LWResultEnum::Error);
        EXPECT_TRUE(::test::LogCapture::Contains(L"dialog \"" + std::wstring(name, name + strlen(name)) + L"\""));
        EXPECT_EQ(dialog->GetEffects(), nullptr);
        // A failed ShowDialog does not delete the dialog, so it is removed here with deletion,
        // which is complete after the next update.
        EXPECT_EQ(manager.RemoveFrame(dialog, true, false), LWResultEnum::Ok);
        EXPECT_EQ(manager.Update(0.0f), LWResultEnum::Ok);
        EXPECT_TRUE(gone);
    }
    EXPECT_TRUE(events.empty());
}

TEST_F(DialogEffectsTest, ADialogDeletedDuringItsShowLeavesNoEffectsBehindIt)
{
    ASSERT_EQ(LoadStandard(), LWResultEnum::Ok);
    TestDialog* dialog = MakeDialog("Options");
    ASSERT_EQ(manager.ShowDialog(dialog, false), LWResultEnum::Ok);
    EXPECT_EQ(manager.Update(0.0f), LWResultEnum::Ok);
    EXPECT_EQ(manager.Update(0.1f), LWResultEnum::Ok);
    manager.RemoveAllFrames(true, false);
    EXPECT_TRUE(deleted);
    // The effects were detached: they never reach the deleted dialog.
    ASSERT_EQ(manager.Update(1.0f), LWResultEnum::Ok);
    ASSERT_EQ(manager.Update(1.0f), LWResultEnum::Ok);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(manager.HasNoChildren());
}

// Loading -------------------------------------------------------------------

TEST_F(DialogEffectsTest, LoadRefusesDamagedElements)
{
    struct Case
    {
        const char* what;
        const char* xml;
    };
    // The files "s" and "h" do not exist, but without preload they are never opened, so those
    // cases fail only for the reason they name. In the last case the show file exists, which
    // leaves the hide file as the cause.
    const Case cases[] = {
        {"unknown type", "<DialogEffects><Data><Slide name=\"a\"/></Data></DialogEffects>"},
        {"no name", "<DialogEffects><Data><Anim show_anim_data=\"s\" hide_anim_data=\"h\"/></Data></DialogEffects>"},
        {"no hide", "<DialogEffects><Data><Anim name=\"a\" show_anim_data=\"s\"/></Data></DialogEffects>"},
        {"no show", "<DialogEffects><Data><Anim name=\"a\" hide_anim_data=\"h\"/></Data></DialogEffects>"},
        {"name twice",
         "<DialogEffects><Data><Anim name=\"a\" show_anim_data=\"s\" hide_anim_data=\"h\"/>"
         "<Anim name=\"a\" show_anim_data=\"s\" hide_anim_data=\"h\"/></Data></DialogEffects>"},
        {"dialog twice",
         "<DialogEffects><Dialogs><Options effects=\"a\"/><Options effects=\"b\"/></Dialogs></DialogEffects>"},
        {"no effects", "<DialogEffects><Dialogs><Options/></Dialogs></DialogEffects>"},
        {"preload of a missing file",
         "<DialogEffects><Data><Anim name=\"a\" show_anim_data=\"anim/show.anim\" hide_anim_data=\"nothing\" "
         "preload=\"1\"/></Data></DialogEffects>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ::test::LogCapture::Clear();
        EXPECT_EQ(Load(c.xml), LWResultEnum::Error);
        EXPECT_FALSE(::test::LogCapture::Records().empty());
        // Definitions stay in the shared instance, so without this the "a" of one case would count
        // as a duplicate in the next and hide the real cause.
        delete DialogEffectsManager::Existing();
    }
}

TEST_F(DialogEffectsTest, LoadKeepsDefinitionsAndAssignments)
{
    // An empty element and one without its optional parts are fine.
    EXPECT_EQ(Load("<DialogEffects/>"), LWResultEnum::Ok);
    EXPECT_EQ(Load("<DialogEffects><Dialogs/></DialogEffects>"), LWResultEnum::Ok);
    ASSERT_EQ(LoadStandard(" preload=\"\""), LWResultEnum::Ok);
    DialogEffectsManager* effects = DialogEffectsManager::Instance();
    EXPECT_EQ(effects->GetAssignments().at("Options"), "fade");
    // Options, Twice and Broken. The last counts too, although its definition is missing, because
    // loading does not check assignments against definitions.
    EXPECT_EQ(effects->GetAssignments().size(), 3u);
    auto* fade = dynamic_cast<const DialogAnimEffectsData*>(effects->FindDefinition("fade"));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->GetShowName(), L"anim/show.anim");
    EXPECT_TRUE(fade->IsPreloaded());
    ASSERT_TRUE(fade->GetShowData());
    EXPECT_TRUE(fade->GetShowData()->IsLoaded());
    EXPECT_TRUE(fade->GetHideData()->IsLoaded());
    // Not preloaded: nothing is loaded until a dialog is shown.
    auto* twice = dynamic_cast<const DialogAnimEffectsData*>(effects->FindDefinition("double"));
    ASSERT_NE(twice, nullptr);
    EXPECT_FALSE(twice->GetShowData());

    // Definitions read before an error stay; a type can be registered once.
    EXPECT_EQ(Load("<DialogEffects><Data><Anim name=\"late\" show_anim_data=\"s\" hide_anim_data=\"h\"/>"
                   "<Anim name=\"fade\" show_anim_data=\"s\" hide_anim_data=\"h\"/></Data></DialogEffects>"),
              LWResultEnum::Error);
    EXPECT_NE(effects->FindDefinition("late"), nullptr);
    std::unique_ptr<DialogEffectsDataCreatorBase> creator =
        std::make_unique<DialogEffectsDataCreator<DialogAnimEffectsData>>();
    EXPECT_FALSE(effects->RegisterCreator("Anim", creator));
    // The creator is handed over by reference, and a refused one stays with the caller. It is
    // taken only if the type name was still free, and "Anim" is already in use.
    EXPECT_NE(creator, nullptr);
}
}
