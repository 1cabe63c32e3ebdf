/*
 * Checks how PlayerProgress keeps a player's gems, level records, upgrades, spots and settings in
 * the XML profile store, and how the game is told when profiles change. A test sets the answers of
 * mHost, gets its PlayerProgress from Start with a store's text, makes calls and then compares
 * returned values, the printed current profile, the number of saves or the log of mHost. Start
 * begins a new count of saves, so expected counts cover only what follows it. Reload, or Start
 * with a null pointer, reads the store back from disk, which tells what was really written from
 * what was merely held in memory.
 */
#include "Tests/Game/Progress/ProgressFixture.h"

#include <functional>

namespace zv::test
{
namespace
{
// A bare profile without version, levels or towers, so that the expected texts also show what
// loading adds to an older or minimal one.
const std::string kAnn = "<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\"/></Profiles>";
// The profile with these children after its fresh "levels" and "towers".
std::string Fresh(const std::string& added)
{
    // Additions come last because elements created on demand are appended. The whole text is
    // compared, so a changed order of attributes or elements fails as much as a changed value.
    return "<Profile name=\"Ann\" version=\"4\"><levels/><towers/>" + added + "</Profile>";
}

TEST_F(ProgressTest, WhichReadsCreateElementsAndWhichCallsSave)
{
    struct Case
    {
        const char* what;
        // Getter cases check the returned value inside the call, because the loop compares only
        // the stored profile and the saves.
        std::function<void(PlayerProgress&)> call;
        // The profile afterwards.
        std::string profile;
        // Creating an element and saving it are separate matters: reading missing gems adds the
        // element with 0 saves, while reading a missing tutorial param adds it with 1, and setting
        // a missing param takes 2.
        int saves;
    };
    // The host's values are chosen to be recognisable in the output: 7 gems appear when getGems
    // fills in a missing element, and a game that is not windowed makes the missing "fs" element
    // read true. Two upgrade ids show that asking for one of them writes the entire list.
    mHost.startGems = 7;
    mHost.windowed = false;
    mHost.upgrades = {5, 6};
    // The defaults differ by route. With no gems element getGems yields the host's 7, but
    // addGems(4) stores 4 and not 11, as adding counts a missing element as 0. The mode digits in
    // the texts are the enum's values, from 0 for easy to 3 for hardcore.
    const Case cases[] = {
        {"getGems", [](PlayerProgress& p) { EXPECT_EQ(p.getGems(), 7); }, Fresh("<gems amount=\"7\"/>"), 0},
        {"getMode", [](PlayerProgress& p) { EXPECT_EQ(p.getMode(), GameModeEasy); }, Fresh("<mode v=\"0\"/>"), 0},
        {"getMusicVolume", [](PlayerProgress& p) { EXPECT_EQ(p.getMusicVolume(), 1.0f); },
         Fresh("<music v=\"1\"/>"), 0},
        {"getSoundVolume", [](PlayerProgress& p) { EXPECT_EQ(p.getSoundVolume(), 1.0f); },
         Fresh("<sound v=\"1\"/>"), 0},
        {"getFullscreen", [](PlayerProgress& p) { EXPECT_TRUE(p.getFullscreen()); }, Fresh("<fs v=\"true\"/>"), 0},
        {"getLevelRecord", [](PlayerProgress& p) { EXPECT_EQ(p.getLevelRecord(1, 2, GameModeHard).stars, 0); },
         "<Profile name=\"Ann\" version=\"4\"><levels><level n=\"2\" episode=\"1\" mode=\"2\"/></levels><towers/>"
         "</Profile>",
         0},
        {"isTutorialAvailable", [](PlayerProgress& p) { EXPECT_TRUE(p.isTutorialAvailable()); }, Fresh(""), 0},
        {"isEventShown", [](PlayerProgress& p) { EXPECT_FALSE(p.isEventShown(3)); }, Fresh(""), 0},
        {"getEpisodeLevelsSeen", [](PlayerProgress& p) { EXPECT_EQ(p.getEpisodeLevelsSeen(1, GameModeEasy), 0); },
         Fresh(""), 0},
        {"isSpotOwned", [](PlayerProgress& p) { EXPECT_FALSE(p.isSpotOwned(L"a", 0, 0)); }, Fresh(""), 0},
        {"getTutorialParam",
         [](PlayerProgress& p) {
             EXPECT_EQ(p.getTutorialParam(L"dropChanceOverride"), 0);
             // The order of these two checks matters. With no tutorial element the tutorial is
             // available, as the isTutorialAvailable case shows, but the read above has just
             // created one without an "avail" attribute, and that counts as not available.
             EXPECT_FALSE(p.isTutorialAvailable());
         },
         Fresh("<tutorial><param name=\"dropChanceOverride\" v=\"0\"/></tutorial>"), 1},
        {"getTutorialStepState", [](PlayerProgress& p) { EXPECT_EQ(p.getTutorialStepState(3), 0); },
         Fresh("<tutorial avail=\"true\"><step id=\"3\" state=\"0\"/></tutorial>"), 1},
        {"getUpgradeLevel", [](PlayerProgress& p) { EXPECT_EQ(p.getUpgradeLevel(5), -1); },
         Fresh("<upgrades><upgrade id=\"5\" level=\"-1\"/><upgrade id=\"6\" level=\"-1\"/></upgrades>"), 1},
        {"setGems", [](PlayerProgress& p) { p.setGems(4); }, Fresh("<gems amount=\"4\"/>"), 1},
        {"addGems", [](PlayerProgress& p) { p.addGems(4); }, Fresh("<gems amount=\"4\"/>"), 1},
        {"setMode", [](PlayerProgress& p) { p.setMode(GameModeHardcore); }, Fresh("<mode v=\"3\"/>"), 1},
        // Setting a volume without its element creates it.
        {"setMusicVolume", [](PlayerProgress& p) { p.setMusicVolume(0.5f); }, Fresh("<music v=\"0.5\"/>"), 1},
        {"setSoundVolume", [](PlayerProgress& p) { p.setSoundVolume(0.25f); }, Fresh("<sound v=\"0.25\"/>"), 1},
        {"setFullscreen", [](PlayerProgress& p) { p.setFullscreen(false); }, Fresh("<fs v=\"false\"/>"), 1},
        {"setTutorialAvailable", [](PlayerProgress& p) { p.setTutorialAvailable(false); },
         Fresh("<tutorial avail=\"false\"/>"), 1},
        {"setTutorialParam", [](PlayerProgress& p) { p.setTutorialParam(L"x", 2); },
         Fresh("<tutorial><param name=\"x\" v=\"2\"/></tutorial>"), 2},
        {"setTutorialStepState", [](PlayerProgress& p) { p.setTutorialStepState(1, 2); },
         Fresh("<tutorial avail=\"true\"><step id=\"1\" state=\"2\"/></tutorial>"), 2},
        {"setEventShown", [](PlayerProgress& p) { p.setEventShown(0); }, Fresh("<episodeVisited event0=\"true\"/>"), 1},
        {"setEpisodeLevelsSeen", [](PlayerProgress& p) { p.setEpisodeLevelsSeen(2, GameModeHardcore, 5); },
         Fresh("<episodeVisited episode2h=\"5\"/>"), 1},
        // Writing an upgrade without the stored list creates the list first.
        {"setUpgradeLevel", [](PlayerProgress& p) { p.setUpgradeLevel(6, 1); },
         Fresh("<upgrades><upgrade id=\"5\" level=\"-1\"/><upgrade id=\"6\" level=\"1\"/></upgrades>"), 1},
        {"addOwnedSpot", [](PlayerProgress& p) { p.addOwnedSpot(L"s1", 1, 2); },
         Fresh("<owned><spot name=\"s1\" episode=\"1\" level=\"2\" mode=\"1\"/></owned>"), 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new start for each case discards the elements the previous call created; otherwise a
        // later getter would find them and neither the text nor the saves would match.
        PlayerProgress& progress = Start(kAnn);
        c.call(progress);
        EXPECT_EQ(CurrentProfile(), c.profile);
        EXPECT_EQ(Saves(), c.saves);
    }
}

TEST_F(ProgressTest, StoredResultsKeepTheBestStarsAndScoreAndAddTheirGems)
{
    PlayerProgress& progress = Start(kAnn);
    LevelRecord good;
    good.kills = 100;
    good.healthBonus = 20;
    good.stars = 3;
    good.gems = 2;
    good.combo = 5;
    progress.storeLevelRecord(1, 0, GameModeNormal, good);
    // Storing a result that brings gems saves twice, where addGems alone saves once.
    EXPECT_EQ(Saves(), 2);
    EXPECT_EQ(progress.getLastEpisode(), 1);

    LevelRecord worse;
    worse.kills = 10;
    worse.stars = 1;
    worse.gems = 1;
    worse.combo = 2;
    // Same episode, level and mode as before, so this goes into the existing record instead of
    // making a second one.
    progress.storeLevelRecord(1, 0, GameModeNormal, worse);
    LevelRecord stored = progress.getLevelRecord(1, 0, GameModeNormal);
    EXPECT_EQ(stored.stars, 3);
    // The high score is kills plus health bonus: 100 + 20 = 120 from the first result. The second
    // reaches only 10 + 0 = 10 and leaves it standing.
    EXPECT_EQ(stored.high, 120);
    // Apart from stars and high score, the record takes the latest result's values even when they
    // are lower.
    EXPECT_EQ(stored.kills, 10);
    EXPECT_EQ(stored.healthBonus, 0);
    EXPECT_EQ(stored.combo, 2);
    EXPECT_EQ(stored.gems, 1);
    EXPECT_EQ(stored.mode, GameModeNormal);
    // The record's gems are those of the last result, 1, while the player's total grows with every
    // store: 2 + 1 = 3.
    EXPECT_EQ(progress.getGems(), 3);

    // Another mode is another record; the last episode follows every store.
    progress.storeLevelRecord(0, 0, GameModeHardcore, worse);
    EXPECT_EQ(progress.getLevelRecord(0, 0, GameModeHardcore).high, 10);
    EXPECT_EQ(progress.getLevelRecord(1, 0, GameModeNormal).stars, 3);
    EXPECT_EQ(progress.getLastEpisode(), 0);
    EXPECT_EQ(progress.getStarCount(1), 3);
    // Episode -1 asks for the sum over the episodes, here 3 stars in episode 1 and 1 in episode 0,
    // with the hardcore record counted too.
    EXPECT_EQ(progress.getStarCount(-1), 4);
}

TEST_F(ProgressTest, OpenLevelsAreTheStarredOnesAndTheFirstWithout)
{
    // Each episode maps to a pair of level counts, the ordinary modes' first and hardcore's
    // second. Episode 1 has no levels at all, for the empty case at the end.
    mHost.levels = {{0, {3, 2}}, {1, {0, 0}}};
    PlayerProgress& progress = Start(kAnn);
    LevelRecord starred;
    starred.stars = 1;
    progress.storeLevelRecord(0, 0, GameModeNormal, starred);
    progress.storeLevelRecord(0, 1, GameModeNormal, starred);
    EXPECT_EQ(progress.getFirstUnstarredLevel(0, GameModeNormal), 2);
    EXPECT_TRUE(progress.isLevelOpen(0, 2, GameModeNormal));
    EXPECT_FALSE(progress.isLevelOpen(0, 3, GameModeNormal));
    // Hardcore has its own records and its own level count.
    EXPECT_EQ(progress.getFirstUnstarredLevel(0, GameModeHardcore), 0);
    progress.storeLevelRecord(0, 2, GameModeNormal, starred);
    // With all three levels starred there is no level without stars, so the answer stays at the
    // last index, 2, rather than running on to 3.
    EXPECT_EQ(progress.getFirstUnstarredLevel(0, GameModeNormal), 2);
    // An episode without levels has no last index to fall back on and gives -1.
    EXPECT_EQ(progress.getFirstUnstarredLevel(1, GameModeNormal), -1);
}

TEST_F(ProgressTest, FurthestLevelIsInTheLastUnlockedEpisode)
{
    mHost.levels = {{0, {3, 3}}, {1, {3, 3}}, {2, {3, 3}}};
    // Episode 2 has levels but is not unlocked, so it must not be chosen although it is the
    // highest.
    mHost.unlocked = {0, 1};
    PlayerProgress& progress = Start(kAnn);
    LevelRecord starred;
    starred.stars = 2;
    // Level 0 of this episode is left without stars on purpose: the furthest level is then 1,
    // which tells it apart from the first level without stars, 0.
    progress.storeLevelRecord(1, 1, GameModeNormal, starred);
    progress.storeLevelRecord(1, 2, GameModeEasy, starred);
    int episode = -1, level = -1;
    progress.getFurthestLevel(episode, level);
    EXPECT_EQ(episode, 1);
    EXPECT_EQ(level, 1); // the easy record does not count in normal mode
    // With nothing unlocked the outputs must be overwritten with 0 and 0; they still hold 1 and 1
    // from the call before.
    mHost.unlocked.clear();
    progress.getFurthestLevel(episode, level);
    EXPECT_EQ(episode, 0);
    EXPECT_EQ(level, 0);
}

TEST_F(ProgressTest, SpotsAreSharedByTheOrdinaryModesAndKeptApartInHardcore)
{
    struct Case
    {
        GameMode bought;
        GameMode asked;
        bool owned;
    };
    const Case cases[] = {
        {GameModeNormal, GameModeEasy, true},      {GameModeNormal, GameModeHard, true},
        {GameModeNormal, GameModeNormal, true},    {GameModeNormal, GameModeHardcore, false},
        {GameModeHardcore, GameModeHardcore, true}, {GameModeHardcore, GameModeEasy, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.bought) + " asked in " + std::to_string(c.asked));
        PlayerProgress& progress = Start(kAnn);
        // Neither spot call takes a mode. Both go by the host's mode at the time of the call, so
        // it is changed between buying and asking.
        mHost.mode = c.bought;
        progress.addOwnedSpot(L"spot_3", 1, 2);
        mHost.mode = c.asked;
        EXPECT_EQ(progress.isSpotOwned(L"spot_3", 1, 2), c.owned);
        // A spot is known by name, episode and level together; the same name on another level, or
        // another name on the same level, is not owned.
        EXPECT_FALSE(progress.isSpotOwned(L"spot_3", 1, 3));
        EXPECT_FALSE(progress.isSpotOwned(L"spot_4", 1, 2));
    }
}

TEST_F(ProgressTest, UpgradesAreNoneInHardcoreAndAMissingIdReadsMinusTwoOnce)
{
    mHost.upgrades = {5};
    PlayerProgress& progress = Start(kAnn);
    progress.setUpgradeLevel(5, 2);
    EXPECT_EQ(progress.getUpgradeLevel(5), 2);
    mHost.mode = GameModeHardcore;
    // Hardcore hides the stored level 2 without erasing it, as the reads after the return to
    // normal mode show.
    EXPECT_EQ(progress.getUpgradeLevel(5), -1);
    mHost.mode = GameModeNormal;
    // Read from the file, not the cache: a stored level and a missing id.
    PlayerProgress& reloaded = Start(nullptr);
    EXPECT_EQ(reloaded.getUpgradeLevel(5), 2);
    EXPECT_EQ(reloaded.getUpgradeLevel(9), -2);
    EXPECT_EQ(reloaded.getUpgradeLevel(9), -1);
    reloaded.setUpgradeLevel(9, 0);
    EXPECT_EQ(reloaded.getUpgradeLevel(9), 0);
    // Just the write of id 9 saves. The list was already in the file, so reading from it, even for
    // the missing id, saves nothing.
    EXPECT_EQ(Saves(), 1);
}

TEST_F(ProgressTest, ProfileNamesLeaveOutTheUnnamedFirstProfile)
{
    struct Case
    {
        const char* what;
        std::string file;
        std::wstring current;
        // Despite the name this is every profile but the first, the current one included: with Bob
        // current, the list still holds Bob.
        std::vector<std::wstring> others;
    };
    const Case cases[] = {
        {"only the default profile", "", L"", {}},
        {"the default profile current of two",
         "<Profiles currentProfile=\"D\"><Profile name=\"D\"/><Profile name=\"Ann\"/></Profiles>", L"D", {L"Ann"}},
        {"a named profile current of three",
         "<Profiles currentProfile=\"Bob\"><Profile name=\"D\"/><Profile name=\"Ann\"/><Profile name=\"Bob\"/>"
         "</Profiles>",
         L"Bob",
         {L"Ann", L"Bob"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Start with a null pointer writes no store, so a file left behind would be loaded in
        // place of the default one.
        std::filesystem::remove(mFolder / "user/profiles.xml");
        PlayerProgress& progress = c.file.empty() ? Start(nullptr) : Start(c.file);
        EXPECT_EQ(progress.getCurrentProfileName(), c.current);
        EXPECT_EQ(progress.getOtherProfileNames(), c.others);
    }
}

TEST_F(ProgressTest, SwitchingRestoresTheGameInOrderAndTogglesTheScreenOnlyWhenItDiffers)
{
    struct Case
    {
        // An empty string puts no element into the profile, which stands for a player who never
        // chose a screen mode; the screen is then left as it is.
        const char* fs; // the profile's "fs" element, or none
        bool windowed;
        // A switch is due when the stored wish and the present state disagree, which is when "fs"
        // equals windowed: full screen wanted while windowed, or a window wanted while full
        // screen.
        bool switches;
    };
    const Case cases[] = {
        {"<fs v=\"true\"/>", true, true},   {"<fs v=\"true\"/>", false, false},
        {"<fs v=\"false\"/>", true, false}, {"<fs v=\"false\"/>", false, true},
        {"", true, false},                  {"", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.fs) + (c.windowed ? " windowed" : " full screen"));
        mHost.windowed = c.windowed;
        // The literals before the first plus join into one at compile time. The explicit
        // std::string is needed because two plain character pointers cannot be added.
        PlayerProgress& progress =
            Start("<Profiles currentProfile=\"D\"><Profile name=\"D\"/><Profile name=\"Ann\"><gems amount=\"9\"/>"
                  "<mode v=\"2\"/>" +
                  std::string(c.fs) + "</Profile></Profiles>");
        progress.switchProfile(L"Ann");
        // The profile is saved before anything of the game changes.
        Log expected = {"wallet gems 9 after 1 saves", "mode 2 after 1 saves", "tutorial states after 1 saves"};
        if (c.switches)
            expected.push_back("switch screen mode after 1 saves");
        EXPECT_EQ(mHost.log, expected);
        EXPECT_EQ(StoreCurrent(), L"Ann");
        EXPECT_EQ(progress.getCurrentProfileName(), L"Ann");
        EXPECT_EQ(progress.getOtherProfileNames(), (std::vector<std::wstring>{L"Ann"}));
    }
}

TEST_F(ProgressTest, SelectingANewNameCreatesAProfile)
{
    PlayerProgress& progress = Start(kAnn);
    // The new profile gets gems, mode and "fs" written before levels and towers, so Fresh, which
    // puts additions last, cannot build the expected text.
    progress.selectProfile(L"Cid");
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Ann", L"Cid"}));
    EXPECT_EQ(CurrentProfile(), "<Profile name=\"Cid\" version=\"4\"><gems amount=\"0\"/><mode v=\"0\"/>"
                                "<fs v=\"false\"/><levels/><towers/></Profile>");
}

TEST_F(ProgressTest, DeletingTheCurrentProfile)
{
    struct Case
    {
        const char* what;
        std::string file;
        std::vector<std::wstring> names;
        std::wstring storeCurrent;
        // The name reported to the player, which is empty in the cases that end with a single
        // profile, even though the store itself still holds a name for it.
        std::wstring current;
    };
    const std::wstring kDefault = file::Profiles::kDefaultProfileName;
    // Deleting the sole profile leaves one with the default name, never an empty store. With D,
    // Ann and Bob, removing Ann makes Bob current and not the first profile.
    const Case cases[] = {
        {"one profile", "", {kDefault}, kDefault, L""},
        {"two profiles", "<Profiles currentProfile=\"Ann\"><Profile name=\"D\"/><Profile name=\"Ann\"/></Profiles>",
         {L"D"}, L"D", L""},
        {"three profiles",
         "<Profiles currentProfile=\"Ann\"><Profile name=\"D\"/><Profile name=\"Ann\"/><Profile name=\"Bob\"/>"
         "</Profiles>",
         {L"D", L"Bob"}, L"Bob", L"Bob"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(mFolder / "user/profiles.xml");
        PlayerProgress& progress = c.file.empty() ? Start(nullptr) : Start(c.file);
        progress.deleteCurrentProfile();
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(StoreCurrent(), c.storeCurrent);
        EXPECT_EQ(progress.getCurrentProfileName(), c.current);
        // The deletion reached the disk.
        Reload();
        EXPECT_EQ(Names(), c.names);
    }
}

TEST_F(ProgressTest, ResettingANamedProfileEmptiesItAndLeavesTheOthersAlone)
{
    PlayerProgress& progress = Start(
        "<Profiles currentProfile=\"Ann\"><Profile name=\"D\"/>"
        "<Profile name=\"Ann\" version=\"4\" lastEpisode=\"1\"><gems amount=\"50\"/><tutorial avail=\"false\"/>"
        "<levels><level n=\"0\" episode=\"0\" mode=\"1\" stars=\"3\"/></levels><towers/></Profile>"
        "<Profile name=\"Bob\"><gems amount=\"7\"/></Profile></Profiles>");
    // The reset drops the gems, the last episode, the level record and the tutorial's "avail"
    // flag, but the profile keeps its name, its place between D and Bob, and its role as the
    // current one.
    progress.resetCurrentProfile();
    EXPECT_EQ(StoreCurrent(), L"Ann");
    EXPECT_EQ(progress.getCurrentProfileName(), L"Ann");
    EXPECT_EQ(CurrentProfile(), "<Profile name=\"Ann\" version=\"4\"><levels/><towers/></Profile>");
    // The host is told to turn the tutorial on before anything is saved.
    EXPECT_EQ(mHost.log, (Log{"tutorial on after 0 saves"}));

    // The wallet's next gem change lands in the reset profile.
    progress.setGems(3);
    Reload();
    EXPECT_EQ(StoreCurrent(), L"Ann");
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"D", L"Ann", L"Bob"}));
    EXPECT_EQ(CurrentProfile(), "<Profile name=\"Ann\" version=\"4\"><levels/><towers/><gems amount=\"3\"/></Profile>");
    // Bob has gained neither version nor levels and towers: those are added to the current
    // profile, not to the ones merely loaded beside it.
    EXPECT_EQ(Print(file::Profiles::Instance()->FindProfile(L"Bob")),
              "<Profile name=\"Bob\"><gems amount=\"7\"/></Profile>");
}

TEST_F(ProgressTest, RenamingKeepsTheProfileAndRefusesATakenName)
{
    PlayerProgress& progress = Start(
        "<Profiles currentProfile=\"Ann\"><Profile name=\"D\"/><Profile name=\"Ann\"><gems amount=\"5\"/></Profile>"
        "<Profile name=\"Bob\"/></Profiles>");
    // A refused rename must leave the store unsaved, hence the count of 0 right after it.
    EXPECT_EQ(progress.renameCurrentProfile(L"Bob"), LWResultEnum::Error);
    EXPECT_EQ(Saves(), 0);
    EXPECT_EQ(progress.renameCurrentProfile(L"Anna"), LWResultEnum::Ok);
    EXPECT_EQ(Saves(), 1);
    EXPECT_EQ(progress.getCurrentProfileName(), L"Anna");
    EXPECT_EQ(progress.getOtherProfileNames(), (std::vector<std::wstring>{L"Anna", L"Bob"}));
    // Reading the gems after a reload shows that the renamed profile kept its contents on disk and
    // is still the current one.
    EXPECT_EQ(Reload().getGems(), 5);
}

TEST_F(ProgressTest, NonAsciiNamesSurviveASaveAndALoad)
{
    const std::wstring name = L"Zo\u00eb \u0141ukasz \u65e5\u672c";
    PlayerProgress& progress = Start(kAnn);
    progress.selectProfile(name);
    progress.setGems(12);
    PlayerProgress& reloaded = Reload();
    EXPECT_EQ(StoreCurrent(), name);
    EXPECT_EQ(reloaded.getCurrentProfileName(), name);
    EXPECT_EQ(reloaded.getGems(), 12);
    // The file must hold the name as UTF-8 bytes. A hex escape runs on through every following hex
    // digit, so this literal works because a space, a "u" or another escape follows each one; a
    // name with a letter from a to f there would need the literal split.
    EXPECT_NE(mFolder.Read("user/profiles.xml").find("Zo\xc3\xab \xc5\x81ukasz \xe6\x97\xa5\xe6\x9c\xac"),
              std::string::npos);
}

TEST_F(ProgressTest, ADamagedStoreIsKeptAsideBeforeTheFirstSave)
{
    // The text breaks off inside the gems tag, so it cannot be parsed as XML.
    const std::string damaged = "<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\"><gems amount=\"40\"";
    PlayerProgress& progress = Start(damaged);
    EXPECT_TRUE(file::profilesReset);
    progress.setGems(1);
    // The copy must match the damaged text exactly, so that the 40 gems in it can still be
    // recovered by hand after the new store has replaced the file.
    EXPECT_EQ(mFolder.Read("user/profiles.xml.bad"), damaged);
    EXPECT_NE(mFolder.Read("user/profiles.xml").find("amount=\"1\""), std::string::npos);
}
}
}
