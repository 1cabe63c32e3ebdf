#pragma once

// The current player's saved state: gems, game mode, level results, one-time
// notices, options, tutorial state, bought upgrades and build spots. Every
// value lives in the current Profile element of "profiles.xml"; each change
// saves the whole store at once. Missing elements are created on first read
// with their default; which reads save is stated per getter.

#include "Core/Base/Result.h"
#include "Game/Progress/GameMode.h"
#include "Game/Progress/LevelRecord.h"
#include "Game/Sound/SoundTags.h"

#include <map>
#include <string>
#include <vector>

namespace tinyxml2
{
class XMLElement;
}

namespace zv
{
class ProgressHost;

class PlayerProgress : public SoundVolumeSource
{
public:
    // Takes the store's current profile (loading the store on first use).
    explicit PlayerProgress(ProgressHost& host);

    // Profiles.

    // Appends "levels" and "towers" when missing and marks the version; not saved.
    void ensureProfileStructure();
    // The other profiles' names and the current one's: the store's first
    // profile is the unnamed default one, left out of the list.
    void refreshProfileNames();
    // Makes the named profile current (creating it), saves, and restores the
    // running game from it.
    void switchProfile(const std::wstring& name);
    // Creates or selects a profile by name.
    void selectProfile(const std::wstring& name);
    // Error, changing nothing, when another profile has the name.
    LWResultEnum renameCurrentProfile(const std::wstring& name);
    void deleteCurrentProfile();
    // Empties the current profile in place: it keeps its name and stays
    // current. Not saved.
    void resetCurrentProfile();
    LWResultEnum save();

    const std::wstring& getCurrentProfileName() const { return mCurrentName; }
    const std::vector<std::wstring>& getOtherProfileNames() const { return mOtherNames; }

    // Gems and mode.
    int getGems();
    void setGems(int gems);
    void addGems(int gems);
    GameMode getMode();
    void setMode(GameMode mode);

    // Levels.
    LevelRecord getLevelRecord(int episode, int level, GameMode mode);
    // Overwrites the last result, keeps the best score and star count, adds
    // the record's gems to the total; saves.
    void storeLevelRecord(int episode, int level, GameMode mode, const LevelRecord& record);
    // The first level without stars; the last one when all have stars, -1
    // for an episode without levels.
    int getFirstUnstarredLevel(int episode, GameMode mode);
    bool isLevelOpen(int episode, int level, GameMode mode);
    // Stars of one episode in every mode; -1 counts every episode.
    int getStarCount(int episode);
    // The last unlocked episode and its furthest starred level in the
    // battlefield's mode; 0, 0 when nothing is unlocked.
    void getFurthestLevel(int& episode, int& level);
    int getLastEpisode();

    // One-time notices and the level counts the level select last showed.
    bool isEventShown(int n);
    void setEventShown(int n);
    int getEpisodeLevelsSeen(int episode, GameMode mode);
    void setEpisodeLevelsSeen(int episode, GameMode mode, int count);

    // Options.
    float getMusicVolume() override;
    float getSoundVolume() override;
    void setMusicVolume(float volume);
    void setSoundVolume(float volume);
    bool getFullscreen();
    void setFullscreen(bool fullscreen);

    // Tutorial.
    bool isTutorialAvailable();
    void setTutorialAvailable(bool available);
    int getTutorialParam(const std::wstring& name);
    void setTutorialParam(const std::wstring& name, int value);
    int getTutorialStepState(int id);
    void setTutorialStepState(int id, int state);

    // Upgrades: -1 none bought; always -1 in hardcore; -2 once for an id the
    // stored list lacks.
    int getUpgradeLevel(int id);
    void setUpgradeLevel(int id, int level);

    // Build spots bought with gems; the three ordinary modes share theirs.
    void addOwnedSpot(const std::wstring& name, int episode, int level);
    bool isSpotOwned(const std::wstring& name, int episode, int level);

private:
    // The child of the profile with that name, appended when missing.
    tinyxml2::XMLElement* child(const char* name);
    tinyxml2::XMLElement* findChild(const char* name) const;
    // A volume element, created with v 1.0 when missing.
    tinyxml2::XMLElement* volumeElement(const char* name);
    // The stored upgrade list, created with every catalogue entry at -1
    // when missing (not saved); created says whether it was.
    tinyxml2::XMLElement* upgradesElement(bool* created);
    tinyxml2::XMLElement* findLevelElement(int episode, int level, GameMode mode);
    tinyxml2::XMLElement* tutorialElement(bool availableWhenCreated);
    // The first child named childName whose attribute key equals value,
    // appended with that attribute and value 0 (and saved) when missing.
    tinyxml2::XMLElement* tutorialEntry(const char* childName, const char* key, const std::string& value,
                                        const char* valueName);
    void takeCurrentProfile();
    // Saves after a change.
    void saveChange();

    ProgressHost& mHost;
    tinyxml2::XMLElement* mProfile = nullptr; // inside the store's document
    GameMode mCachedMode = GameModeEasy;
    std::map<int, int> mUpgradeLevels; // id -> level, as last read or written
    std::vector<std::wstring> mOtherNames;
    std::wstring mCurrentName;
};
}
