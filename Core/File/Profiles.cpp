/*
 * Holds the players' data as one XML document in memory and writes it back as a whole. Load fills
 * the document, the profile methods edit it in place, and the edits reach the disk only through
 * Save, which the destructor also calls. mRoot and mCurrent point to elements the document owns,
 * so they must be renewed whenever it is replaced or the current element is deleted.
 * SetOtherInstanceRunning has to come before Load, which consults it when it finds a damaged file.
 */
#include "Core/File/Profiles.h"

#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/FileManager.h"
#include "Core/File/SafeSave.h"
#include "Core/File/UserDataFileContainer.h"

#include <tinyxml2.h>

#include <cstring>

namespace file
{
bool profilesReset = false;

namespace
{
const char* kRootName = "Profiles";
const char* kProfileName = "Profile";

std::string Utf8(const std::wstring& text)
{
    return base::ToNarrow(text, base::TextEncoding::Utf8);
}

// A profile without a name attribute reads as the empty name instead of passing null on.
std::wstring NameOf(const tinyxml2::XMLElement* profile)
{
    const char* name = profile->Attribute("name");
    return base::ToWide(name ? name : "", base::TextEncoding::Utf8);
}
}

Profiles::Profiles() = default;

// A null mDocument means the store was never loaded, so there is nothing to write.
Profiles::~Profiles()
{
    // A destructor cannot report; a failed save logs itself.
    if (mDocument && !mOtherInstanceRunning)
        (void)Save(); // a failure is already logged, and nothing is left to try at exit
}

// The destructor's Save takes its path from the user folder and may write to the log, so these
// must still exist at that point.
std::vector<base::SingletoneBase*> Profiles::GetDependencies()
{
    return base::ExistingDependencies(
        {UserDataFileContainer::Existing(), FileManager::Existing(), base::MainLog::Existing()});
}

std::wstring Profiles::FilePath() const
{
    return UserDataFileContainer::Instance()->GetRootPath() + kFileName;
}

void Profiles::Load()
{
    // Loading again discards unsaved edits. The old document takes its elements with it, so both
    // pointers are cleared at once.
    mDocument = std::make_unique<tinyxml2::XMLDocument>();
    mRoot = nullptr;
    mCurrent = nullptr;
    mUnreadable = false;
    UserDataFileContainer* folder = UserDataFileContainer::Instance();
    // With neither a file nor a folder of this name, it is a first run: the store starts empty and
    // may be saved.
    const bool isFile = folder->FileExists(kFileName);
    if (!isFile && !folder->FolderExists(kFileName))
    {
        StartEmptyStore();
        return;
    }

    // Something is there: only a file read whole counts as the store's content.
    std::string bytes;
    std::unique_ptr<base::Stream> stream(isFile ? folder->OpenStream(kFileName) : nullptr);
    const wchar_t* why = !isFile ? L"it is a folder" : !stream ? L"it cannot be opened" : nullptr;
    if (stream)
    {
        bytes.resize(stream->Size());
        if (stream->Read(bytes.data(), static_cast<unsigned>(bytes.size())) != bytes.size())
            why = L"it could be read only in part";
    }
    if (why)
    {
        // Permissions, a lack of file handles or an I/O error say nothing about
        // the player's data: it is kept as it is and this run saves nothing.
        LW_LOG(L"The profile store '%s' cannot be read (%s); the game runs without saving profiles.\n")
            << FilePath() << why;
        StartEmptyStore();
        mUnreadable = true;
        return;
    }
    // An empty file does not parse either, so it is handled as damaged, as is well-formed XML with
    // another root element.
    bool parsed = mDocument->Parse(bytes.c_str(), bytes.size()) == tinyxml2::XML_SUCCESS;
    tinyxml2::XMLElement* root = parsed ? mDocument->RootElement() : nullptr;
    if (!root || std::strcmp(root->Name(), kRootName) != 0)
    {
        LW_LOG(L"The profile store '%s' is damaged; starting with an empty one.\n") << FilePath();
        // The running instance owns the store and its copy; a second one
        // writes nothing beside it.
        if (!mOtherInstanceRunning)
            KeepDamagedCopy(bytes);
        StartEmptyStore();
        profilesReset = true;
        return;
    }
    // Must be set before SelectProfile, which would otherwise call Load again and never finish.
    mRoot = root;
    const char* current = mRoot->Attribute("currentProfile");
    SelectProfile(current ? base::ToWide(current, base::TextEncoding::Utf8) : std::wstring(kDefaultProfileName));
}

void Profiles::StartEmptyStore()
{
    mDocument = std::make_unique<tinyxml2::XMLDocument>();
    // NewElement only creates the element; it joins the tree with InsertEndChild. Setting mRoot
    // first also keeps SelectProfile from calling Load.
    mRoot = mDocument->NewElement(kRootName);
    mDocument->InsertEndChild(mRoot);
    SelectProfile(kDefaultProfileName);
}

void Profiles::KeepDamagedCopy(const std::string& bytes)
{
    std::wstring copy = FilePath() + L".bad";
    if (Failed(SaveFileSafely(copy, bytes.data(), static_cast<unsigned>(bytes.size()))))
        LW_LOG(L"Cannot keep a copy of the damaged profile store as '%s'.\n") << copy;
}

void Profiles::SelectProfile(const std::wstring& name)
{
    if (!mRoot)
        Load();
    tinyxml2::XMLElement* profile = FindProfile(name);
    // An unknown name creates the profile: selecting "Ben" when only "Anna" exists adds an empty
    // "Ben" and makes it current.
    if (!profile)
    {
        profile = mDocument->NewElement(kProfileName);
        profile->SetAttribute("name", Utf8(name).c_str());
        mRoot->InsertEndChild(profile);
    }
    mCurrent = profile;
    mRoot->SetAttribute("currentProfile", Utf8(name).c_str());
}

// Names are compared exactly, so "Anna" and "anna" are different profiles. The document owns the
// result, which is valid until that profile is deleted or the store is loaded again.
tinyxml2::XMLElement* Profiles::FindProfile(const std::wstring& name)
{
    if (!mRoot)
        return nullptr;
    for (tinyxml2::XMLElement* profile = mRoot->FirstChildElement(kProfileName); profile;
         profile = profile->NextSiblingElement(kProfileName))
        if (NameOf(profile) == name)
            return profile;
    return nullptr;
}

std::vector<std::wstring> Profiles::GetProfileNames()
{
    std::vector<std::wstring> names;
    if (!mRoot)
        return names;
    for (tinyxml2::XMLElement* profile = mRoot->FirstChildElement(kProfileName); profile;
         profile = profile->NextSiblingElement(kProfileName))
        names.push_back(NameOf(profile));
    return names;
}

std::wstring Profiles::GetCurrentProfileName()
{
    return mCurrent ? NameOf(mCurrent) : std::wstring();
}

LWResultEnum Profiles::RenameCurrentProfile(const std::wstring& name)
{
    if (!mCurrent)
        return LWResultEnum::Ok;
    tinyxml2::XMLElement* holder = FindProfile(name);
    // Renaming to the name it already has is allowed, since the holder is then the current profile
    // itself.
    if (holder && holder != mCurrent)
        return LWResultEnum::Error;
    mCurrent->SetAttribute("name", Utf8(name).c_str());
    // Both attributes must change together: with the old name left here, the next Load would add
    // an empty profile under it and select that one.
    mRoot->SetAttribute("currentProfile", Utf8(name).c_str());
    return LWResultEnum::Ok;
}

void Profiles::DeleteProfile(const std::wstring& name)
{
    tinyxml2::XMLElement* profile = FindProfile(name);
    if (!profile)
        return;
    // Compared before DeleteChild, which frees the element.
    bool wasCurrent = profile == mCurrent;
    mRoot->DeleteChild(profile);
    if (!wasCurrent)
        return;
    mCurrent = nullptr;
    tinyxml2::XMLElement* first = mRoot->FirstChildElement(kProfileName);
    // Falls back to the first remaining profile, or creates the default one, so a current profile
    // always exists after the current one is deleted.
    SelectProfile(first ? NameOf(first) : std::wstring(kDefaultProfileName));
}

LWResultEnum Profiles::Save()
{
    if (!mDocument || mUnreadable)
        return LWResultEnum::Error;
    tinyxml2::XMLPrinter printer;
    mDocument->Print(&printer);
    // CStrSize counts the closing null character, which does not belong in the file.
    LWResultEnum result = SaveFileSafely(FilePath(), printer.CStr(), static_cast<unsigned>(printer.CStrSize() - 1));
    if (Failed(result))
        LW_LOG(L"Cannot save the profile store '%s'.\n") << FilePath();
    return result;
}
}
