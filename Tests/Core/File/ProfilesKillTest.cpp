// The profile store killed (SIGKILL) at random moments while it saves: after
// each kill the file must parse and hold the progress of the last save that
// finished, or of the one that was under way, never less.

#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Platform/Win32/Utf8.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
constexpr int kKills = 150;
constexpr auto kTimeLimit = std::chrono::seconds(60);

// The progress the test keeps in the current profile.
const char* kProgress = "progress";

// Runs in a forked child: loads the store, then raises the progress and saves
// after each step, reporting every finished save on the pipe. Never returns.
[[noreturn]] void SaveForever(const std::string& root, int reportFd)
{
    delete file::Profiles::Existing();
    if (Failed(file::UserDataFileContainer::Instance()->SetRootPath(win32::Utf8ToWide(root))))
        _exit(2);
    file::Profiles* store = file::Profiles::Instance();
    store->Load();
    tinyxml2::XMLElement* profile = store->GetCurrentProfile();
    // Names and padding make the file long enough that a kill often lands
    // inside the write.
    profile->SetAttribute("notes", std::string(20000, 'x').c_str());
    for (uint32_t progress = profile->UnsignedAttribute(kProgress) + 1; progress < 1000000; ++progress)
    {
        profile->SetAttribute(kProgress, progress);
        if (Failed(store->Save()))
            _exit(3);
        if (write(reportFd, &progress, sizeof(progress)) != sizeof(progress))
            _exit(4);
    }
    _exit(0);
}

// The progress in the file, or -1 when it does not parse as a store.
int64_t StoredProgress(const test::TempFolder& folder)
{
    tinyxml2::XMLDocument document;
    const std::string text = folder.Read("profiles.xml");
    if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
        return -1;
    const tinyxml2::XMLElement* root = document.FirstChildElement("Profiles");
    const tinyxml2::XMLElement* profile = root ? root->FirstChildElement("Profile") : nullptr;
    return profile ? profile->Unsigned64Attribute(kProgress) : -1;
}
}

TEST(ProfileStoreKill, EveryKillDuringASaveLeavesTheOldOrTheNewProgress)
{
    test::TempFolder folder;
    std::mt19937 random(20261219);
    std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
    uint32_t acknowledged = 0; // the progress of the last save the child reported
    int killsDuringSave = 0;
    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    int kill = 0;
    for (; kill < kKills && std::chrono::steady_clock::now() < deadline; ++kill)
    {
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            close(report[0]);
            SaveForever(folder.Path() + "/", report[1]);
        }
        close(report[1]);
        // The first finished save, then a random moment among the next ones.
        uint32_t progress = 0;
        ASSERT_EQ(read(report[0], &progress, sizeof(progress)), static_cast<ssize_t>(sizeof(progress)));
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process ended by itself, status " << status;
        // Reports written before the kill are the saves that finished.
        acknowledged = progress;
        while (read(report[0], &progress, sizeof(progress)) == static_cast<ssize_t>(sizeof(progress)))
            acknowledged = progress;
        close(report[0]);

        if (folder.Exists("profiles.xml.tmp"))
            ++killsDuringSave;
        const int64_t stored = StoredProgress(folder);
        ASSERT_TRUE(stored == acknowledged || stored == acknowledged + 1)
            << "kill " << kill << ": the file holds " << stored << " after the save of " << acknowledged;
        EXPECT_FALSE(folder.Exists("profiles.xml.bad")) << "kill " << kill;
    }
    EXPECT_GE(kill, 20) << "too few kills in the time given";
    // The kills must have hit saves under way, not only the gaps between them.
    EXPECT_GT(killsDuringSave, 0);
}
