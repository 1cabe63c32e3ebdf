/*
 * Runs player progress against a real profile file and shows which pushes to the game came after
 * which saves. Start optionally writes the file text and hands over to Reload, which replaces the
 * store and the progress together and then clears what loading itself produced, so a test sees
 * only what its own calls cause. Save counts reach tests by two routes that share mSavesSeen: the
 * host takes from the counter as it notes a push, and Saves() returns those plus the rest.
 */
#pragma once

// A profile store in a temporary per-user folder, a save counter on its
// file, and a game that records what the player's progress pushes into it.

#include "Core/Base/Log.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Progress/ProgressHost.h"
#include "Platform/Win32/Utf8.h"
#include "Tests/Support/FileReplaceCounter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zv::test
{
using Log = std::vector<std::string>;

class RecordingHost : public ProgressHost
{
public:
    GameMode currentMode() const override { return mode; }
    int startingGems() const override { return startGems; }
    int levelCount(int episode, GameMode m) const override
    {
        auto it = levels.find(episode);
        // An episode missing from the map has 0 levels. With {20, 10} stored, a hardcore mode gets
        // 10 and other modes get 20.
        return it == levels.end() ? 0 : (isHardcore(m) ? it->second.second : it->second.first);
    }
    // Counts map entries, not the highest key: episodes 0 and 5 alone give 2.
    int episodeCount() const override { return static_cast<int>(levels.size()); }
    bool isEpisodeUnlocked(int episode) const override { return unlocked.count(episode) > 0; }
    std::vector<int> upgradeIds() const override { return upgrades; }
    bool isWindowed() const override { return windowed; }

    void setWalletGems(int gems) override { Note("wallet gems " + std::to_string(gems)); }
    void setCurrentMode(GameMode m) override
    {
        // Stored as well as noted, so currentMode() answers with the pushed mode from then on.
        mode = m;
        Note("mode " + std::to_string(m));
    }
    void reloadTutorialStates() override { Note("tutorial states"); }
    void setTutorialEnabled(bool enabled) override { Note(enabled ? "tutorial on" : "tutorial off"); }
    void switchScreenMode() override
    {
        windowed = !windowed;
        Note("switch screen mode");
    }

    GameMode mode = GameModeNormal;
    int startGems = 0;
    // Episode -> (normal levels, hardcore levels).
    std::map<int, std::pair<int, int>> levels;
    std::set<int> unlocked;
    std::vector<int> upgrades;
    bool windowed = true;
    Log log;
    // Read when a push is noted, so the log shows which saves came before it.
    std::function<int()> savesSoFar;

private:
    // With savesSoFar set, a push after one save reads "wallet gems 50 after 1 saves"; without it,
    // just "wallet gems 50".
    void Note(const std::string& what)
    {
        log.push_back(savesSoFar ? what + " after " + std::to_string(savesSoFar()) + " saves" : what);
    }
};

class ProgressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder has to exist before it becomes the root path and before the counter is put on
        // the file in it.
        std::filesystem::create_directories(mFolder / "user");
        // The folder exists; nothing can fail here.
        (void)file::UserDataFileContainer::Instance()->SetRootPath(win32::Utf8ToWide(mFolder / "user/"));
        mSaves = std::make_unique<::test::FileReplaceCounter>(mFolder / "user", "profiles.xml");
        // Gives the running total since the last Saves(): save, push, save, push logs "after 1"
        // and then "after 2", and Saves() still returns 2.
        mHost.savesSoFar = [this] { return mSavesSeen += mSaves->Take(); };
        // A global flag, cleared so that no earlier test's reset shows up in this one.
        file::profilesReset = false;
    }
    void TearDown() override
    {
        // Torn down in reverse order of use: the progress, then the store, then the container that
        // holds the root path.
        mProgress.reset();
        DropStore();
        delete file::UserDataFileContainer::Existing();
    }

    // A store loaded from this file text (none: no file) and progress over it.
    PlayerProgress& Start(const std::string* fileText)
    {
        // A null text writes nothing, so a file already left in this test's folder would still be
        // read.
        if (fileText)
            mFolder.Write("user/profiles.xml", *fileText);
        return Reload();
    }
    PlayerProgress& Start(const std::string& fileText) { return Start(&fileText); }
    // The store read again from disk; the old one goes without saving.
    PlayerProgress& Reload()
    {
        // The host is not rebuilt: its mode, window state and level tables carry over, and just
        // its log is emptied below.
        mProgress.reset();
        DropStore();
        file::Profiles::Instance()->Load();
        mProgress = std::make_unique<PlayerProgress>(mHost);
        // Drops the saves counted during loading and construction, so the next Saves() starts from
        // zero.
        Saves();
        mHost.log.clear();
        return *mProgress;
    }

    // Saves since the last call.
    int Saves()
    {
        int saves = mSavesSeen + mSaves->Take();
        mSavesSeen = 0;
        return saves;
    }

    // Compact printing leaves out line breaks and indentation, so expected strings can be written
    // on one line. The element must not be null.
    static std::string Print(const tinyxml2::XMLElement* element)
    {
        tinyxml2::XMLPrinter printer(nullptr, true);
        element->Accept(&printer);
        return printer.CStr();
    }
    static std::string CurrentProfile() { return Print(file::Profiles::Instance()->GetCurrentProfile()); }
    static std::vector<std::wstring> Names() { return file::Profiles::Instance()->GetProfileNames(); }
    static std::wstring StoreCurrent() { return file::Profiles::Instance()->GetCurrentProfileName(); }

    // Goes through Existing() so that no store is created just to be deleted. The flag must be set
    // before the delete, as it keeps the outgoing store from saving over the file the next one
    // reads.
    static void DropStore()
    {
        if (file::Profiles* store = file::Profiles::Existing())
        {
            store->SetOtherInstanceRunning(true);
            delete store;
        }
    }

    ::test::TempFolder mFolder;
    RecordingHost mHost;
    std::unique_ptr<::test::FileReplaceCounter> mSaves;
    // Saves already taken from the counter by a noted push but not yet returned by Saves().
    int mSavesSeen = 0;
    std::unique_ptr<PlayerProgress> mProgress;
};
}
