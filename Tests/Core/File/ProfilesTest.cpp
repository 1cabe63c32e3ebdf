/*
 * Loads and saves the profile store against a real folder, then checks the profile names, the
 * current profile, the log text and the bytes left on disk. The fixture points the user data root
 * into the test folder and sends the main log into a string. The store is a singleton that saves
 * itself when it is deleted, unless SetOtherInstanceRunning(true) was called on it. Fresh() and
 * TearDown() therefore set that flag before they drop a store, and a test that wants the save on
 * deletion leaves it unset.
 */
#include "Core/Base/Log.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "FileTestFixture.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/Utf8.h"
#include "Tests/Support/LogCapture.h"

#include <tinyxml2.h>

#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace
{
using Names = std::vector<std::wstring>;
const std::wstring kDefault = file::Profiles::kDefaultProfileName;

class ProfileStore : public FileTest
{
protected:
    // The log is attached before the root path is set, and both the string and the global reset
    // flag are cleared last. A test can thus take an empty log, or a false flag, as the result of
    // its own load and not of the setup or the test before.
    void SetUp() override
    {
        FileTest::SetUp();
        base::MainLog::Instance()->AttachPlainOutput(std::make_unique<test::LogToString>(&log));
        EXPECT_EQ(file::UserDataFileContainer::Instance()->SetRootPath(win32::Utf8ToWide(folder / "user/")),
                  LWResultEnum::Ok);
        file::profilesReset = false;
        log.clear();
    }
    // The singletons go in the reverse of the order they came up in. The log goes while the string
    // its sink writes to still exists.
    void TearDown() override
    {
        if (file::Profiles* store = file::Profiles::Existing())
        {
            // Keeps the deletion below from saving, so the teardown writes no profiles.
            store->SetOtherInstanceRunning(true);
            delete store;
        }
        delete file::UserDataFileContainer::Existing();
        delete base::MainLog::Existing();
        FileTest::TearDown();
    }

    // A new store loaded from the file; the old one goes without saving.
    file::Profiles* Fresh()
    {
        // A pointer returned by an earlier call dangles after this.
        if (file::Profiles* old = file::Profiles::Existing())
        {
            // Without the flag the old store would write its own profiles over the file that the
            // test has just prepared.
            old->SetOtherInstanceRunning(true);
            delete old;
        }
        file::Profiles* store = file::Profiles::Instance();
        store->Load();
        return store;
    }

    std::wstring log;
};

// A missing file is the normal first start and no damage: nothing is logged, the reset flag stays
// false, and loading alone creates no file.
TEST_F(ProfileStore, MissingFileGivesTheDefaultProfileAndNoFile)
{
    file::Profiles* store = Fresh();
    EXPECT_EQ(store->GetProfileNames(), Names{kDefault});
    EXPECT_EQ(store->GetCurrentProfileName(), kDefault);
    EXPECT_EQ(kDefault.size(), 26u);
    EXPECT_FALSE(folder.Exists("user/profiles.xml"));
    EXPECT_FALSE(file::profilesReset);
    EXPECT_TRUE(log.empty()) << log;
}

// Loading only copies a damaged file to profiles.xml.bad and raises the reset flag. The damaged
// bytes stay in profiles.xml as well, because nothing has been saved yet.
TEST_F(ProfileStore, UnreadableStoresAreKeptAsideAndReplaced)
{
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"not well-formed", "<Profiles currentProfile=\"a\"><Profile name="},
        {"wrong root", "<Players currentProfile=\"a\"><Profile name=\"a\"/></Players>"},
        {"empty", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each round reuses the same two paths, so the .bad copy of the round before has to be
        // replaced for the comparison below to hold.
        folder.Write("user/profiles.xml", c.bytes);
        file::profilesReset = false;
        log.clear();
        file::Profiles* store = Fresh();
        EXPECT_EQ(store->GetProfileNames(), Names{kDefault});
        EXPECT_EQ(store->GetCurrentProfileName(), kDefault);
        EXPECT_TRUE(file::profilesReset);
        EXPECT_EQ(folder.Read("user/profiles.xml.bad"), c.bytes);
        EXPECT_EQ(folder.Read("user/profiles.xml"), c.bytes);
        EXPECT_NE(log.find(L"profiles.xml"), std::wstring::npos);
    }
}

// The flag must be set before Load(), so this test cannot use Fresh(), which loads at once. With
// it set, the load still falls back to the default profile but leaves the folder as it was.
TEST_F(ProfileStore, ASecondInstanceKeepsNoCopyOfADamagedStore)
{
    const std::string damaged = "<Profiles currentProfile=\"a\"><Profile name=";
    folder.Write("user/profiles.xml", damaged);
    delete file::Profiles::Existing();
    file::Profiles* store = file::Profiles::Instance();
    store->SetOtherInstanceRunning(true);
    store->Load();
    EXPECT_EQ(store->GetProfileNames(), Names{kDefault});
    EXPECT_FALSE(folder.Exists("user/profiles.xml.bad"));
    EXPECT_EQ(folder.Read("user/profiles.xml"), damaged);
}

// Tests run as root, so permissions cannot stop a read: a folder or a socket
// in the file's place can (opening a socket fails even for root).
TEST_F(ProfileStore, AStoreThatCannotBeReadIsNeverOverwritten)
{
    const std::string path = folder / "user/profiles.xml";
    struct Case
    {
        const char* what;
        std::filesystem::file_type type;
        // The reason expected in brackets in the log line, which tells the two failures apart.
        const wchar_t* why;
    };
    const Case cases[] = {
        {"a folder", std::filesystem::file_type::directory, L"it is a folder"},
        {"a socket", std::filesystem::file_type::socket, L"it cannot be opened"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Takes away what the round before left at this path; bind() fails on a path that already
        // exists.
        std::filesystem::remove_all(path);
        int socketHandle = -1;
        // The entry inside keeps the folder from being empty, so a plain remove or a rename onto
        // it cannot succeed.
        if (c.type == std::filesystem::file_type::directory)
            std::filesystem::create_directories(path + "/inside");
        else
        {
            socketHandle = socket(AF_UNIX, SOCK_STREAM, 0);
            // Zeroed first, because copy() adds no terminator. The length check leaves at least
            // one zero byte after the path.
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            ASSERT_LT(path.size(), sizeof(address.sun_path));
            path.copy(address.sun_path, path.size());
            ASSERT_EQ(bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        }
        file::profilesReset = false;
        log.clear();

        file::Profiles* store = Fresh();
        EXPECT_EQ(store->GetProfileNames(), Names{kDefault});
        EXPECT_FALSE(file::profilesReset);
        EXPECT_NE(log.find(std::wstring(L"cannot be read (") + c.why + L")"), std::wstring::npos) << log;
        // Gives the store a change to save, so the refusal below is not just a save with nothing
        // to do.
        store->SelectProfile(L"Played");
        EXPECT_EQ(store->Save(), LWResultEnum::Error);
        delete store; // the teardown save writes nothing either
        // The folder or socket is still in place, and neither a copy nor a temporary file was made
        // on the way.
        EXPECT_EQ(std::filesystem::status(path).type(), c.type);
        EXPECT_FALSE(folder.Exists("user/profiles.xml.bad"));
        EXPECT_FALSE(folder.Exists("user/profiles.xml.tmp"));
        if (socketHandle >= 0)
            close(socketHandle);
    }
    // Closing a bound socket leaves its path in the file system, so the last case is removed by
    // hand.
    std::filesystem::remove_all(path);
}

// A current name that is not in the list is appended and selected: Ann is listed and Cy is
// current, which gives Ann, Cy. The XML comment is not taken for a profile. With no currentProfile
// attribute the default name is added in the same way. Neither case counts as a reset.
TEST_F(ProfileStore, CurrentProfileIsSelectedOrCreated)
{
    folder.Write("user/profiles.xml", "<Profiles currentProfile=\"Cy\"><Profile name=\"Ann\"/><!-- kept --></Profiles>");
    file::Profiles* store = Fresh();
    EXPECT_EQ(store->GetProfileNames(), (Names{L"Ann", L"Cy"}));
    EXPECT_EQ(store->GetCurrentProfileName(), L"Cy");
    EXPECT_FALSE(file::profilesReset);

    folder.Write("user/profiles.xml", "<Profiles><Profile name=\"Ann\"/></Profiles>");
    store = Fresh();
    EXPECT_EQ(store->GetProfileNames(), (Names{L"Ann", kDefault}));
    EXPECT_EQ(store->GetCurrentProfileName(), kDefault);
    EXPECT_FALSE(file::profilesReset);
}

// A rename to a name already in use is refused and changes nothing. A good one keeps the profile's
// place in the list and updates the currentProfile attribute too.
TEST_F(ProfileStore, RenameAndDelete)
{
    file::Profiles* store = Fresh();
    store->SelectProfile(L"Ann");
    store->SelectProfile(L"Bob");
    EXPECT_EQ(store->RenameCurrentProfile(L"Ann"), LWResultEnum::Error);
    EXPECT_EQ(store->GetCurrentProfileName(), L"Bob");
    EXPECT_EQ(store->RenameCurrentProfile(L"Bea"), LWResultEnum::Ok);
    EXPECT_EQ(store->GetProfileNames(), (Names{kDefault, L"Ann", L"Bea"}));
    EXPECT_STREQ(store->GetDocument()->RootElement()->Attribute("currentProfile"), "Bea");

    // Deleting the current profile falls back to the default, here also the first in the list.
    // Deleting another one leaves the selection alone, and deleting the last one brings the
    // default back, so the list does not end up empty.
    store->DeleteProfile(L"Bea");
    EXPECT_EQ(store->GetCurrentProfileName(), kDefault);
    store->SelectProfile(L"Ann");
    store->DeleteProfile(kDefault);
    EXPECT_EQ(store->GetCurrentProfileName(), L"Ann");
    store->DeleteProfile(L"Ann");
    EXPECT_EQ(store->GetProfileNames(), Names{kDefault});
    EXPECT_EQ(store->GetCurrentProfileName(), kDefault);
}

TEST_F(ProfileStore, NonAsciiNamesSurviveSaveAndLoad)
{
    // Characters that take two bytes in UTF-8, and one beyond U+FFFF that takes four.
    const std::wstring names[] = {L"Zo\u00eb", L"\u041c\u043e\u0441\u0442", L"\U0001F600 star"};
    file::Profiles* store = Fresh();
    for (const std::wstring& name : names)
        store->SelectProfile(name);
    // Goes to the profile selected last, names[2], and must come back with it.
    store->GetCurrentProfile()->SetAttribute("gems", 12);
    ASSERT_EQ(store->Save(), LWResultEnum::Ok);
    EXPECT_FALSE(folder.Exists("user/profiles.xml.tmp"));
    // U+00EB is the byte pair C3 AB in UTF-8, so the file holds the letter itself and not a
    // character reference.
    EXPECT_NE(folder.Read("user/profiles.xml").find("Zo\xc3\xab"), std::string::npos);

    // Drops the old store without a save, so what is loaded now can only come from the Save()
    // above.
    store = Fresh();
    EXPECT_EQ(store->GetProfileNames(), (Names{kDefault, names[0], names[1], names[2]}));
    EXPECT_EQ(store->GetCurrentProfileName(), names[2]);
    EXPECT_EQ(store->GetCurrentProfile()->IntAttribute("gems"), 12);
}

// The same deletion is tried with and without the flag. The flagged store leaves no file at all,
// and the other one writes its current profile without a call to Save().
TEST_F(ProfileStore, SavesAtTeardownUnlessAnotherInstanceRuns)
{
    file::Profiles* store = Fresh();
    store->SelectProfile(L"Second");
    store->SetOtherInstanceRunning(true);
    delete store;
    EXPECT_FALSE(folder.Exists("user/profiles.xml"));

    store = Fresh();
    store->SelectProfile(L"First");
    delete store;
    EXPECT_NE(folder.Read("user/profiles.xml").find("currentProfile=\"First\""), std::string::npos);
}

TEST_F(ProfileStore, FailedSaveIsLoggedAndKeepsThePreviousFile)
{
    file::Profiles* store = Fresh();
    ASSERT_EQ(store->Save(), LWResultEnum::Ok);
    const std::string previous = folder.Read("user/profiles.xml");
    store->SelectProfile(L"Unsaved");
    // A folder in the place of the temporary file makes the write fail. The good file keeps its
    // bytes, since it is not touched before the temporary one is complete.
    ASSERT_TRUE(CreateDirectoryW(win32::Utf8ToWide(folder / "user/profiles.xml.tmp").c_str(), nullptr));
    EXPECT_EQ(store->Save(), LWResultEnum::Error);
    EXPECT_EQ(folder.Read("user/profiles.xml"), previous);
    EXPECT_NE(log.find(L"Cannot save the profile store"), std::wstring::npos);
}
}
