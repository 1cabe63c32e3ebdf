#pragma once

// The players' saved data: "profiles.xml" in the per-user folder, one Profile
// element per player and the name of the current one.
//
//   <Profiles currentProfile="Anna"><Profile name="Anna">...</Profile></Profiles>
//
// Saves go through a temporary file and a rename. A file that is not a
// profile store is kept as "profiles.xml.bad" and replaced by an empty store
// with the default profile; profilesReset then tells the main menu. A file
// that is there but cannot be read is never overwritten: the run goes on with
// the default profile and saves nothing.

#include "Core/Base/Result.h"
#include "Core/Base/Singletone.h"

#include <memory>
#include <string>
#include <vector>

namespace tinyxml2
{
class XMLDocument;
class XMLElement;
}

namespace file
{
// Set when a damaged "profiles.xml" was replaced by an empty store; the main
// menu shows "profile_corrupt" once and clears it.
extern bool profilesReset;

class Profiles : public base::Singletone<Profiles>
{
public:
    static constexpr const wchar_t* kFileName = L"profiles.xml";
    static constexpr const wchar_t* kDefaultProfileName = L"Player01234567890123456789";

    Profiles();
    // Saves the store unless another instance of the game is running.
    ~Profiles() override;
    std::vector<base::SingletoneBase*> GetDependencies() override;

    // Start-up tells the store when it found the game already running; that
    // instance owns the file, so this one never writes it.
    void SetOtherInstanceRunning(bool running) { mOtherInstanceRunning = running; }

    void Load();
    void SelectProfile(const std::wstring& name);
    tinyxml2::XMLElement* FindProfile(const std::wstring& name);
    std::vector<std::wstring> GetProfileNames();
    std::wstring GetCurrentProfileName();
    // Error, and nothing changes, when another profile already has the name.
    LWResultEnum RenameCurrentProfile(const std::wstring& name);
    void DeleteProfile(const std::wstring& name);
    // Error (logged) when the file cannot be written; the previous file then
    // stays. Error, writing nothing, when the file on disk could not be read
    // at Load (logged there).
    LWResultEnum Save();

    tinyxml2::XMLDocument* GetDocument() { return mDocument.get(); }
    tinyxml2::XMLElement* GetCurrentProfile() { return mCurrent; }

private:
    void StartEmptyStore();
    void KeepDamagedCopy(const std::string& bytes);
    std::wstring FilePath() const;

    std::unique_ptr<tinyxml2::XMLDocument> mDocument;
    tinyxml2::XMLElement* mRoot = nullptr;
    tinyxml2::XMLElement* mCurrent = nullptr;
    bool mOtherInstanceRunning = false;
    // "profiles.xml" is there but could not be read: it must not be replaced.
    bool mUnreadable = false;
};
}
