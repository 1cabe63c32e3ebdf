// "profiles.xml" as the game loads it from the per-user folder, then the
// store's own edits and a save of what was read.

#include "Core/File/Profiles.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteFile("profiles.xml", data, size);
    file::Profiles profiles;
    profiles.Load();
    const std::vector<std::wstring> names = profiles.GetProfileNames();
    for (const std::wstring& name : names)
        profiles.SelectProfile(name);
    (void)profiles.RenameCurrentProfile(L"Renamed"); // an Error (name taken) leaves the store as it was
    if (!names.empty())
        profiles.DeleteProfile(names.front());
    (void)profiles.Save(); // a failed save is logged and keeps the previous file
    profiles.SetOtherInstanceRunning(true); // saved once already
    return 0;
}
