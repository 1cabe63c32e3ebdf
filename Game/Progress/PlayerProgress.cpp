// The player's progress over the current Profile element.
//
// Sections: Profiles (switch, create, rename, delete, reset), Gems and mode,
// Levels (records, open levels, stars), Notices, Options (volumes, full
// screen), Tutorial, Upgrades, Build spots.

#include "Game/Progress/PlayerProgress.h"

#include "Core/Base/TextEncoding.h"
#include "Core/File/Profiles.h"
#include "Game/Progress/ProgressHost.h"

#include <tinyxml2.h>

#include <cstdio>

namespace zv
{
namespace
{
const int kProfileVersion = 4;

// The XML document holds narrow text, so names are stored and compared as UTF-8.
std::string utf8(const std::wstring& text)
{
    return base::ToNarrow(text, base::TextEncoding::Utf8);
}

file::Profiles& store()
{
    return *file::Profiles::Instance();
}

// Appends a new element to parent and returns it.
tinyxml2::XMLElement* append(tinyxml2::XMLElement* parent, const char* name)
{
    // tinyxml2 inserts only nodes made by the same document, hence the detour through the parent.
    // The document owns the element, so callers must not delete it.
    tinyxml2::XMLElement* element = parent->GetDocument()->NewElement(name);
    parent->InsertEndChild(element);
    return element;
}

// The notice attribute of one episode and mode class: "episode2h", "episode0n".
std::string episodeKey(int episode, GameMode mode)
{
    // Easy, Normal and Hard share the letter 'n' and therefore one counter per episode; only
    // Hardcore has its own. The longest key, with an 11 character number, needs 20 of the 32
    // bytes.
    char key[32];
    std::snprintf(key, sizeof(key), "episode%d%c", episode, isHardcore(mode) ? 'h' : 'n');
    return key;
}

std::string eventKey(int n)
{
    return "event" + std::to_string(n);
}
}

// The profile has to be taken first, because ensureProfileStructure writes through mProfile. The
// host is kept by reference and must outlive this object.
PlayerProgress::PlayerProgress(ProgressHost& host) : mHost(host)
{
    takeCurrentProfile();
    refreshProfileNames();
    ensureProfileStructure();
}

// Loads the store only when it has no current profile yet. mProfile is a borrowed pointer into the
// store's document, so this must run again after each change of the current profile, before
// anything else reads or writes through it.
void PlayerProgress::takeCurrentProfile()
{
    if (!store().GetCurrentProfile())
        store().Load();
    mProfile = store().GetCurrentProfile();
}

LWResultEnum PlayerProgress::save()
{
    return store().Save();
}

void PlayerProgress::saveChange()
{
    // A failed save is logged by the store, and the document keeps the
    // change for the next save.
    (void)save();
}

// Returns null when the element is missing and leaves the document alone. Readers that must not
// create anything use this one, writers use child.
tinyxml2::XMLElement* PlayerProgress::findChild(const char* name) const
{
    return mProfile->FirstChildElement(name);
}

// An element created here has no attributes yet, so readers see their own defaults until the
// caller sets a value. Saving is left to the caller.
tinyxml2::XMLElement* PlayerProgress::child(const char* name)
{
    tinyxml2::XMLElement* element = findChild(name);
    return element ? element : append(mProfile, name);
}

// Profiles --------------------------------------------------------------------

void PlayerProgress::ensureProfileStructure()
{
    // Elements already there are kept with their contents, so calling this again does no harm.
    // Nothing is saved here; the additions reach the file with the next save.
    child("levels");
    child("towers");
    mProfile->SetAttribute("version", kProfileVersion);
}

void PlayerProgress::refreshProfileNames()
{
    // The store's first name is not offered to the player. With names A, B and C the list becomes
    // B and C; with A alone there is neither a list nor a current name.
    std::vector<std::wstring> names = store().GetProfileNames();
    mOtherNames.clear();
    if (names.size() == 1)
    {
        mCurrentName.clear();
        return;
    }
    if (names.size() >= 2)
        mOtherNames.assign(names.begin() + 1, names.end());
    mCurrentName = store().GetCurrentProfileName();
}

// Selects the profile in the store first, then takes its element, and only then hands its values
// to the host, since each getter below reads through mProfile.
void PlayerProgress::switchProfile(const std::wstring& name)
{
    mCurrentName = name;
    store().SelectProfile(name);
    takeCurrentProfile();
    // The getters below may still add missing gems, mode or fs elements; those wait in the
    // document for a later save.
    saveChange();
    mHost.setWalletGems(getGems());
    mHost.setCurrentMode(getMode());
    // The cached levels belong to the profile just left and would otherwise be returned for the
    // new one.
    mUpgradeLevels.clear();
    mHost.reloadTutorialStates();
    // Windowed while the profile wants full screen, or the reverse.
    if (getFullscreen() == mHost.isWindowed())
        mHost.switchScreenMode();
    refreshProfileNames();
}

void PlayerProgress::selectProfile(const std::wstring& name)
{
    switchProfile(name);
    ensureProfileStructure();
}

LWResultEnum PlayerProgress::renameCurrentProfile(const std::wstring& name)
{
    // A failed rename returns before the selection, mProfile or the names have changed. After a
    // successful one the profile is selected and taken again under its new name, and the result of
    // the save goes to the caller. The names are refreshed even when that save fails.
    LWResultEnum result = store().RenameCurrentProfile(name);
    if (Failed(result))
        return result;
    store().SelectProfile(name);
    takeCurrentProfile();
    result = save();
    refreshProfileNames();
    return result;
}

void PlayerProgress::deleteCurrentProfile()
{
    // Until switchProfile takes another element, mProfile may still point at the deleted one, so
    // nothing may use it in between.
    store().DeleteProfile(mCurrentName);
    std::vector<std::wstring> names = store().GetProfileNames();
    // Fewer than two names means that no player profile is left, so the store's own choice becomes
    // current and the shown name stays blank. Otherwise names[1], the first player profile, takes
    // over.
    if (names.size() < 2)
    {
        switchProfile(store().GetCurrentProfileName());
        mCurrentName.clear();
    }
    else
    {
        switchProfile(names[1]);
    }
    refreshProfileNames();
}

void PlayerProgress::resetCurrentProfile()
{
    // Deleting and recreating the element would hand "current" to another
    // player's profile; the contents go and the element stays.
    const std::string name = mProfile->Attribute("name") ? mProfile->Attribute("name") : "";
    mProfile->DeleteChildren();
    // Deleting an attribute frees it, so the loop asks for the first one afresh each time. The
    // name was copied into a string beforehand for the same reason.
    while (const tinyxml2::XMLAttribute* attribute = mProfile->FirstAttribute())
        mProfile->DeleteAttribute(attribute->Name());
    mProfile->SetAttribute("name", name.c_str());
    ensureProfileStructure();
    mUpgradeLevels.clear();
    // The tutorial element went with the other children, so this reports the tutorial as available
    // again. The method does not save; that is up to the caller.
    mHost.setTutorialEnabled(isTutorialAvailable());
}

// Gems and mode -----------------------------------------------------------------

int PlayerProgress::getGems()
{
    // Asking can change the document: a profile without the element gets the host's starting
    // amount, unsaved until the next save. An element that lacks the amount reads as 0.
    tinyxml2::XMLElement* gems = findChild("gems");
    if (!gems)
    {
        gems = append(mProfile, "gems");
        gems->SetAttribute("amount", mHost.startingGems());
    }
    return gems->IntAttribute("amount", 0);
}

void PlayerProgress::setGems(int gems)
{
    child("gems")->SetAttribute("amount", gems);
    saveChange();
}

void PlayerProgress::addGems(int gems)
{
    tinyxml2::XMLElement* element = child("gems");
    // A negative number takes gems away; the sum is stored as it comes out, without a lower limit.
    element->SetAttribute("amount", element->IntAttribute("amount", 0) + gems);
    saveChange();
}

GameMode PlayerProgress::getMode()
{
    tinyxml2::XMLElement* mode = findChild("mode");
    if (!mode)
    {
        mode = append(mProfile, "mode");
        mode->SetAttribute("v", 0);
    }
    mCachedMode = static_cast<GameMode>(mode->IntAttribute("v", 0));
    return mCachedMode;
}

void PlayerProgress::setMode(GameMode mode)
{
    // Called for its side effect: it creates the mode element when missing, so the findChild
    // result on the next line is not null.
    getMode();
    findChild("mode")->SetAttribute("v", static_cast<int>(mode));
    mCachedMode = mode;
    saveChange();
}

// Levels ------------------------------------------------------------------------

tinyxml2::XMLElement* PlayerProgress::findLevelElement(int episode, int level, GameMode mode)
{
    // Never returns null: a combination of level, episode and mode that is not found gets a new
    // element, so even plain queries add empty records to the document. An attribute missing from
    // a stored element counts as 0 in the comparison.
    tinyxml2::XMLElement* levels = child("levels");
    for (tinyxml2::XMLElement* e = levels->FirstChildElement("level"); e; e = e->NextSiblingElement("level"))
        if (e->IntAttribute("n", 0) == level && e->IntAttribute("episode", 0) == episode &&
            e->IntAttribute("mode", 0) == mode)
            return e;
    tinyxml2::XMLElement* e = append(levels, "level");
    e->SetAttribute("n", level);
    e->SetAttribute("episode", episode);
    e->SetAttribute("mode", static_cast<int>(mode));
    return e;
}

LevelRecord PlayerProgress::getLevelRecord(int episode, int level, GameMode mode)
{
    const tinyxml2::XMLElement* e = findLevelElement(episode, level, mode);
    LevelRecord record;
    record.kills = e->IntAttribute("kills", 0);
    record.combo = e->IntAttribute("combo", 0);
    record.healthBonus = e->IntAttribute("healthBonus", 0);
    record.stars = e->IntAttribute("stars", 0);
    record.gems = e->IntAttribute("gems", 0);
    record.high = e->IntAttribute("high", 0);
    record.mode = e->IntAttribute("mode", 0);
    return record;
}

// Kills, combo, health bonus and gems describe the latest play and are overwritten, while high and
// stars only ever rise. With a stored high of 500, a play of 300 kills and 150 bonus totals 450
// and leaves the 500.
void PlayerProgress::storeLevelRecord(int episode, int level, GameMode mode, const LevelRecord& record)
{
    tinyxml2::XMLElement* e = findLevelElement(episode, level, mode);
    e->SetAttribute("combo", record.combo);
    e->SetAttribute("kills", record.kills);
    e->SetAttribute("healthBonus", record.healthBonus);
    e->SetAttribute("gems", record.gems);
    if (record.getTotalScore() > e->IntAttribute("high", 0))
        e->SetAttribute("high", record.getTotalScore());
    if (record.stars > e->IntAttribute("stars", 0))
        e->SetAttribute("stars", record.stars);
    mProfile->SetAttribute("lastEpisode", episode);
    // The gems are added to the wallet on each call, so storing the same result twice pays twice.
    addGems(record.gems);
    saveChange();
}

int PlayerProgress::getFirstUnstarredLevel(int episode, GameMode mode)
{
    const int count = mHost.levelCount(episode, mode);
    for (int i = 0; i < count; ++i)
        if (findLevelElement(episode, i, mode)->IntAttribute("stars", 0) == 0)
            return i;
    // With every level starred this is the last one, so all stay open. An episode with no levels
    // gives -1, which opens none.
    return count - 1;
}

bool PlayerProgress::isLevelOpen(int episode, int level, GameMode mode)
{
    // Openness depends on the first gap: with levels 0 and 1 starred and 2 not, 0 to 2 are open,
    // and 3 stays shut even if it has stars.
    return level <= getFirstUnstarredLevel(episode, mode);
}

int PlayerProgress::getStarCount(int episode)
{
    // An episode of -1 counts all episodes. The mode is not compared, so stars earned on the same
    // level in different modes add up.
    const tinyxml2::XMLElement* levels = findChild("levels");
    int stars = 0;
    for (const tinyxml2::XMLElement* e = levels ? levels->FirstChildElement("level") : nullptr; e;
         e = e->NextSiblingElement("level"))
        if (episode == -1 || e->IntAttribute("episode", 0) == episode)
            stars += e->IntAttribute("stars", 0);
    return stars;
}

void PlayerProgress::getFurthestLevel(int& episode, int& level)
{
    episode = 0;
    level = 0;
    const GameMode mode = mHost.currentMode();
    for (int e = mHost.episodeCount() - 1; e >= 0; --e)
    {
        if (!mHost.isEpisodeUnlocked(e))
            continue;
        episode = e;
        for (int l = mHost.levelCount(e, GameModeNormal) - 1; l >= 0; --l)
            if (findLevelElement(e, l, mode)->IntAttribute("stars", 0) > 0)
            {
                level = l;
                break;
            }
        // Only the highest unlocked episode is examined. If none of its levels has a star the
        // answer is its level 0, and with no episode unlocked it is 0 and 0.
        return;
    }
}

int PlayerProgress::getLastEpisode()
{
    return mProfile->IntAttribute("lastEpisode", 0);
}

// Notices -----------------------------------------------------------------------

bool PlayerProgress::isEventShown(int n)
{
    const tinyxml2::XMLElement* visited = findChild("episodeVisited");
    return visited && visited->BoolAttribute(eventKey(n).c_str(), false);
}

void PlayerProgress::setEventShown(int n)
{
    // Event flags and the seen level counts are attributes of the same element; keys such as
    // "event3" and "episode3n" keep them apart.
    child("episodeVisited")->SetAttribute(eventKey(n).c_str(), true);
    saveChange();
}

int PlayerProgress::getEpisodeLevelsSeen(int episode, GameMode mode)
{
    const tinyxml2::XMLElement* visited = findChild("episodeVisited");
    return visited ? visited->IntAttribute(episodeKey(episode, mode).c_str(), 0) : 0;
}

void PlayerProgress::setEpisodeLevelsSeen(int episode, GameMode mode, int count)
{
    child("episodeVisited")->SetAttribute(episodeKey(episode, mode).c_str(), count);
    saveChange();
}

// Options -----------------------------------------------------------------------

tinyxml2::XMLElement* PlayerProgress::volumeElement(const char* name)
{
    // A profile that never stored this volume starts at full, 1. That differs from the getters'
    // fallback of 0, which applies only to an element without the attribute.
    tinyxml2::XMLElement* element = findChild(name);
    if (!element)
    {
        element = append(mProfile, name);
        element->SetAttribute("v", 1.0f);
    }
    return element;
}

float PlayerProgress::getMusicVolume()
{
    return volumeElement("music")->FloatAttribute("v", 0.0f);
}

float PlayerProgress::getSoundVolume()
{
    return volumeElement("sound")->FloatAttribute("v", 0.0f);
}

void PlayerProgress::setMusicVolume(float volume)
{
    volumeElement("music")->SetAttribute("v", volume);
    saveChange();
}

void PlayerProgress::setSoundVolume(float volume)
{
    volumeElement("sound")->SetAttribute("v", volume);
    saveChange();
}

bool PlayerProgress::getFullscreen()
{
    tinyxml2::XMLElement* fs = findChild("fs");
    if (!fs)
    {
        fs = append(mProfile, "fs");
        // Without a stored wish the profile adopts the present screen mode, so switchProfile finds
        // the two in agreement and does not switch.
        fs->SetAttribute("v", !mHost.isWindowed());
    }
    return fs->BoolAttribute("v", false);
}

void PlayerProgress::setFullscreen(bool fullscreen)
{
    child("fs")->SetAttribute("v", fullscreen);
    saveChange();
}

// Tutorial ----------------------------------------------------------------------

bool PlayerProgress::isTutorialAvailable()
{
    const tinyxml2::XMLElement* tutorial = findChild("tutorial");
    // No element at all means available, but an element without the attribute means not available.
    return !tutorial || tutorial->BoolAttribute("avail", false);
}

void PlayerProgress::setTutorialAvailable(bool available)
{
    child("tutorial")->SetAttribute("avail", available);
    saveChange();
}

// The flag matters only when the element is missing. It decides what isTutorialAvailable answers
// from then on, since an element created without the attribute reads as not available.
tinyxml2::XMLElement* PlayerProgress::tutorialElement(bool availableWhenCreated)
{
    tinyxml2::XMLElement* tutorial = findChild("tutorial");
    if (tutorial)
        return tutorial;
    tutorial = append(mProfile, "tutorial");
    if (availableWhenCreated)
        tutorial->SetAttribute("avail", true);
    return tutorial;
}

// Finds the child whose key attribute equals the value, or adds it with a state of 0 and saves at
// once, so the result is never null. The tutorial element must exist already, which is why callers
// run tutorialElement first.
tinyxml2::XMLElement* PlayerProgress::tutorialEntry(const char* childName, const char* key, const std::string& value,
                                                    const char* valueName)
{
    tinyxml2::XMLElement* tutorial = findChild("tutorial");
    for (tinyxml2::XMLElement* e = tutorial->FirstChildElement(childName); e; e = e->NextSiblingElement(childName))
    {
        const char* stored = e->Attribute(key);
        if (stored && value == stored)
            return e;
    }
    tinyxml2::XMLElement* e = append(tutorial, childName);
    e->SetAttribute(key, value.c_str());
    e->SetAttribute(valueName, 0);
    saveChange();
    return e;
}

int PlayerProgress::getTutorialParam(const std::wstring& name)
{
    tutorialElement(false);
    return tutorialEntry("param", "name", utf8(name), "v")->IntAttribute("v", 0);
}

void PlayerProgress::setTutorialParam(const std::wstring& name, int value)
{
    tutorialElement(false);
    tutorialEntry("param", "name", utf8(name), "v")->SetAttribute("v", value);
    saveChange();
}

int PlayerProgress::getTutorialStepState(int id)
{
    tutorialElement(true);
    return tutorialEntry("step", "id", std::to_string(id), "state")->IntAttribute("state", 0);
}

void PlayerProgress::setTutorialStepState(int id, int state)
{
    tutorialElement(true);
    tutorialEntry("step", "id", std::to_string(id), "state")->SetAttribute("state", state);
    saveChange();
}

// Upgrades ----------------------------------------------------------------------

tinyxml2::XMLElement* PlayerProgress::upgradesElement(bool* created)
{
    // Tells the caller whether the list is new. A new list holds each upgrade id of the host at
    // level -1 and is not yet saved.
    tinyxml2::XMLElement* upgrades = findChild("upgrades");
    *created = !upgrades;
    if (upgrades)
        return upgrades;
    upgrades = append(mProfile, "upgrades");
    for (int id : mHost.upgradeIds())
    {
        tinyxml2::XMLElement* upgrade = append(upgrades, "upgrade");
        upgrade->SetAttribute("id", id);
        upgrade->SetAttribute("level", -1);
    }
    return upgrades;
}

int PlayerProgress::getUpgradeLevel(int id)
{
    // Answered before the cache is touched, so the levels remembered for the other modes survive a
    // spell in hardcore.
    if (isHardcore(mHost.currentMode()))
        return -1;
    if (auto cached = mUpgradeLevels.find(id); cached != mUpgradeLevels.end())
        return cached->second;
    mUpgradeLevels[id] = -1;
    bool created = false;
    tinyxml2::XMLElement* upgrades = upgradesElement(&created);
    if (created)
    {
        saveChange();
        return -1;
    }
    for (tinyxml2::XMLElement* e = upgrades->FirstChildElement(); e; e = e->NextSiblingElement())
        if (e->IntAttribute("id", 0) == id)
            return mUpgradeLevels[id] = e->IntAttribute("level", 0);
    return -2;
}

void PlayerProgress::setUpgradeLevel(int id, int level)
{
    // Cache and document are changed together, so a later getUpgradeLevel need not search. An id
    // missing from the list is appended, and the save at the end also covers a list created just
    // now.
    mUpgradeLevels[id] = level;
    bool created = false;
    tinyxml2::XMLElement* upgrades = upgradesElement(&created);
    tinyxml2::XMLElement* match = upgrades->FirstChildElement();
    while (match && match->IntAttribute("id", 0) != id)
        match = match->NextSiblingElement();
    if (!match)
    {
        match = append(upgrades, "upgrade");
        match->SetAttribute("id", id);
    }
    match->SetAttribute("level", level);
    saveChange();
}

// Build spots -------------------------------------------------------------------

void PlayerProgress::addOwnedSpot(const std::wstring& name, int episode, int level)
{
    // Adds an entry without looking for an earlier one; a duplicate does not alter what
    // isSpotOwned answers.
    tinyxml2::XMLElement* spot = append(child("owned"), "spot");
    spot->SetAttribute("name", utf8(name).c_str());
    spot->SetAttribute("episode", episode);
    spot->SetAttribute("level", level);
    spot->SetAttribute("mode", static_cast<int>(mHost.currentMode()));
    saveChange();
}

bool PlayerProgress::isSpotOwned(const std::wstring& name, int episode, int level)
{
    const tinyxml2::XMLElement* owned = findChild("owned");
    if (!owned)
        return false;
    const std::string key = utf8(name);
    // Modes are compared only as hardcore or not: a spot bought on Easy is also owned on Hard, but
    // not in Hardcore, and the reverse holds too.
    const bool hardcore = isHardcore(mHost.currentMode());
    for (const tinyxml2::XMLElement* e = owned->FirstChildElement("spot"); e; e = e->NextSiblingElement())
    {
        const char* stored = e->Attribute("name");
        if (stored && key == stored && e->IntAttribute("episode", 0) == episode &&
            e->IntAttribute("level", 0) == level &&
            isHardcore(static_cast<GameMode>(e->IntAttribute("mode", 0))) == hardcore)
            return true;
    }
    return false;
}
}
