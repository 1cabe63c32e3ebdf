// The dialog animations as the build writes them: the same bytes every run,
// and, with the shipped game.xml, effects the Options dialog can play.

#include "Core/Widget/Dialog.h"
#include "Core/Widget/DialogEffects.h"
#include "Core/Widget/FrameManager.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <filesystem>

namespace
{
const std::string kTool = std::string(LW_BINARY_DIR) + "/AnimGen";

// Runs the generator twice into separate folders before each test, so that the two outputs can be
// compared. The tests are skipped when the tool has not been built.
class AnimGenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kTool))
            GTEST_SKIP() << "AnimGen is not built";
        // The slash binds tighter than the plus, so folder / "one" is the full output path passed
        // to the tool.
        ASSERT_EQ(0, std::system((kTool + " " + folder / "one").c_str()));
        ASSERT_EQ(0, std::system((kTool + " " + folder / "two").c_str()));
    }
    // Drops the shared manager so that effects loaded by one test do not reach the next.
    void TearDown() override { delete widget::DialogEffectsManager::Existing(); }

    ::test::TempFolder folder;
};

TEST_F(AnimGenTest, SameBytesEveryRun)
{
    for (const char* name : {"dialog_show.anim", "dialog_hide.anim"})
    {
        const std::string one = folder.Read(std::string("one/data/anim/") + name);
        // Read gives an empty string for a missing file, so without this check two missing files
        // would pass as equal.
        EXPECT_FALSE(one.empty()) << name;
        EXPECT_EQ(one, folder.Read(std::string("two/data/anim/") + name)) << name;
    }
}

// Plays the shipped effects on a real dialog by stepping the manager's clock, and checks the
// layer's alpha and scale along the way.
TEST_F(AnimGenTest, TheShippedOptionsEffectsFadeTheDialogInAndOut)
{
    const std::string xml = std::string(LW_SOURCE_DIR) + "/Content/data/game.xml";
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.LoadFile(xml.c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* effects = document.FirstChildElement("Game")->FirstChildElement("DialogEffects");
    ASSERT_NE(effects, nullptr);
    ::test::TempFolder root;
    ASSERT_EQ(0, std::system((kTool + " " + root.Path()).c_str()));
    // The effects are loaded after this because their animation files are looked up from the
    // working folder.
    root.WorkIn();
    ASSERT_EQ(widget::DialogEffectsManager::Instance()->Load(*effects, nullptr), LWResultEnum::Ok);

    widget::FrameManager manager;
    auto* dialog = new widget::Dialog("Options");
    ASSERT_EQ(manager.ShowDialog(dialog, false), LWResultEnum::Ok);
    ASSERT_NE(dialog->GetEffects(), nullptr);
    EXPECT_FLOAT_EQ(dialog->GetLayer()->GetAlpha(), 0.0f);
    EXPECT_EQ(manager.Update(0.0f), LWResultEnum::Ok);
    // One second is enough for the show effect to finish, leaving the dialog opaque and at its
    // natural size.
    EXPECT_EQ(manager.Update(1.0f), LWResultEnum::Ok);
    EXPECT_FLOAT_EQ(dialog->GetLayer()->GetAlpha(), 1.0f);
    EXPECT_EQ(dialog->GetLayer()->GetScale(), (math::Point3{1, 1, 1}));
    ASSERT_EQ(dialog->EndDialog(true), LWResultEnum::Ok);
    EXPECT_EQ(manager.Update(0.1f), LWResultEnum::Ok);
    // A tenth of a second into the hide effect the dialog is half faded; after another tenth it is
    // gone from the stack.
    EXPECT_NEAR(dialog->GetLayer()->GetAlpha(), 0.5f, 1e-5f);
    EXPECT_EQ(manager.Update(0.1f), LWResultEnum::Ok);
    EXPECT_TRUE(manager.Stack().empty());
}
}
