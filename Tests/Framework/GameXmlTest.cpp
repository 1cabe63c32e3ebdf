/*
 * Checks which states of data/game.xml end start-up, which are only logged and which pass in
 * silence. A test writes the document into a temporary folder, calls LoadGameXml on an application
 * whose game hooks do nothing, then judges the result by the return value, the captured log and
 * the assignments in the DialogEffectsManager. That manager and the log outlive a single load, so
 * they are cleared between tests and between loads that must not affect each other.
 */
#include "Framework/GameApplication.h"

#include "Core/Widget/DialogEffects.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using ::test::LogCapture;

class XmlApplication : public framework::GameApplication
{
public:
    LWResultEnum InitGame() override { return LWResultEnum::Ok; }
    LWResultEnum UpdateGame(float) override { return LWResultEnum::Ok; }
    using framework::GameApplication::LoadGameXml;
};

class GameXmlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.WorkIn();
        LogCapture::Clear();
    }
    // Existing() may return null, which delete accepts; a manager left alive would carry its
    // assignments into the next test.
    void TearDown() override { delete widget::DialogEffectsManager::Existing(); }

    size_t Assignments() const
    {
        // Zero stands both for no manager and for a manager without assignments.
        widget::DialogEffectsManager* effects = widget::DialogEffectsManager::Existing();
        return effects ? effects->GetAssignments().size() : 0;
    }

    ::test::TempFolder folder;
    XmlApplication application;
};

TEST_F(GameXmlTest, WithoutDialogEffectsNoDialogHasEffects)
{
    struct Case
    {
        const char* what;
        const char* text; // null: no file
        bool logged;
    };
    // The row without a file has to come first, because later rows leave data/game.xml in the
    // folder.
    const Case cases[] = {
        {"no file", nullptr, false},
        {"no element", "<Game><Other/></Game>", false},
        {"damaged file", "<Game><DialogEffects><Dialogs>", true},
        {"another root", "<DialogEffects><Dialogs><Options effects=\"fade\"/></Dialogs></DialogEffects>", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.text)
            folder.Write("data/game.xml", c.text);
        // Without this, the message logged for the damaged file would still be found in the row
        // after it.
        LogCapture::Clear();
        EXPECT_EQ(application.LoadGameXml(), LWResultEnum::Ok);
        EXPECT_EQ(Assignments(), 0u);
        EXPECT_EQ(LogCapture::Contains(L"data/game.xml"), c.logged);
    }
}

TEST_F(GameXmlTest, TheDialogEffectsElementIsLoadedAndItsErrorsEndStartUp)
{
    folder.Write("data/game.xml",
                 "<Game><DialogEffects><Data><Anim name=\"fade\" show_anim_data=\"a\" hide_anim_data=\"b\"/></Data>"
                 "<Dialogs><Options effects=\"fade\"/></Dialogs></DialogEffects></Game>");
    EXPECT_EQ(application.LoadGameXml(), LWResultEnum::Ok);
    EXPECT_EQ(Assignments(), 1u);
    delete widget::DialogEffectsManager::Existing();

    // Unlike the damaged file above, a readable document with a Fade element under Data must fail
    // the load.
    folder.Write("data/game.xml", "<Game><DialogEffects><Data><Fade name=\"x\"/></Data></DialogEffects></Game>");
    EXPECT_EQ(application.LoadGameXml(), LWResultEnum::Error);
    EXPECT_TRUE(LogCapture::Contains(L"Start-up failed: the dialog effects of data/game.xml cannot be loaded"));
}
}
