/*
 * Checks how upgrade definitions read from XML, together with the step a player owns of each,
 * change tower prototypes, tower bonuses and level start values. The helpers write the XML and a
 * small tower sheet; the fake game answers which step is owned and which ids are unlocked. The
 * catalogue holds on to that game and asks it again at each query, so tests change the answers
 * after building the catalogue, and the game must outlive it. Stored prototypes stay untouched:
 * results go into a new copy or into a record the caller passes in.
 */
#include "Game/Combat/PZProtoStore.h"
#include "Game/Combat/SheetReader.h"
#include "Game/Combat/UpgradeCatalogue.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace
{
// The running game as the catalogue sees it: owned steps and unlocked ids.
struct FakeGame : zv::UpgradeContext
{
    // The value is the zero-based index of the owned step, not a count: 0 means the first step is
    // owned and -1 that none is.
    int getUpgradeLevel(int id) override
    {
        auto it = levels.find(id);
        return it == levels.end() ? -1 : it->second;
    }
    // The two kinds of unlocking are kept in separate sets so that a test can tell which of the
    // two questions the catalogue asked.
    bool isUnlockedAtCurrentLevel(int id) override { return unlocked.count(id) > 0; }
    bool isUnlockedByProgress(int id) override { return unlockedByProgress.count(id) > 0; }

    std::map<int, int> levels;
    std::set<int> unlocked;
    std::set<int> unlockedByProgress;
};

// One upgrade element: its targets and one step per parameter list
// ("name=value,name=value"; "-" for a step without attributes).
std::string upgrade(int id, const std::vector<int>& targets, const std::vector<std::string>& steps, int section = 0)
{
    std::string xml = "<upgrade id=\"" + std::to_string(id) + "\" section=\"" + std::to_string(section) +
                      "\" icon=\"i" + std::to_string(id) + "\"><targets>";
    for (int target : targets)
        xml += "<target id=\"" + std::to_string(target) + "\"/>";
    xml += "</targets><steps>";
    for (const std::string& step : steps)
    {
        // The two prices differ so that a mix-up of gold and gems would show when they are read
        // back.
        xml += "<step cost_g=\"1\" cost_r=\"2\">";
        if (step != "-")
        {
            xml += "<attributes>";
            size_t start = 0;
            while (start < step.size())
            {
                // When no comma is left, find returns npos and the minimum turns that into the end
                // of the text. For "strength=10,cooldown=20" the first pair ends at 11 and the
                // second at 23; start then becomes 24, past the end, and the loop stops.
                size_t end = std::min(step.find(',', start), step.size());
                const std::string pair = step.substr(start, end - start);
                const size_t eq = pair.find('=');
                xml += "<p name=\"" + pair.substr(0, eq) + "\" value=\"" + pair.substr(eq + 1) + "\"/>";
                start = end + 1;
            }
            xml += "</attributes>";
        }
        xml += "</step>";
    }
    return xml + "</steps></upgrade>";
}

std::unique_ptr<zv::UpgradeCatalogue> catalogue(const std::string& upgrades, zv::UpgradeContext& game)
{
    // The file name only labels the text, for instance in log messages; nothing is read from disk
    // in this form.
    return std::make_unique<zv::UpgradeCatalogue>("<upgrades>" + upgrades + "</upgrades>", L"upgrades.xml", game);
}

// Prototypes from a sheet text, the way the battlefield builds its store.
struct Store
{
    explicit Store(const std::string& sheet)
    {
        // The document owns the elements made here. Rows are placed under a "towers" element
        // inside "data", the layout the store is loaded from.
        tinyxml2::XMLElement* data = document.NewElement("data");
        document.InsertEndChild(data);
        tinyxml2::XMLElement* towers = document.NewElement("towers");
        data->InsertEndChild(towers);
        zv::appendSheetRows(sheet, L"towers", towers, document);
        store.loadFromXML(*data);
    }
    tinyxml2::XMLDocument document;
    zv::PZProtoStore store;
};

// The first line names the columns and each further line is one row. Strength 15 makes ten percent
// a fraction, 1.5, which brings out the rounding; strength 20 makes it a whole 2.
const char* const kSheet = "id;strength;r;cost;cooldown;goldIncome;speed\n"
                           "7;15;200;70;2;15;3\n"
                           "8;20;100;10;1;0;-1\n";
}

TEST(UpgradeCatalogueTest, EachKindChangesAnUpgradedCopyOnly)
{
    Store sheet(kSheet);
    struct Case
    {
        const char* step;
        // A pointer to member lets one table check different float fields. goldIncome is an int
        // and so is checked on its own after the loop.
        float zv::PZProtoFields::*field;
        float expected;
    };
    // Strength rounds its share up, while cost and speed round theirs down, and radius keeps it as
    // it is: 200 + 20 = 220. A cooldown percentage shortens the time, 2 * 0.8 = 1.6. A negative
    // cost is taken off: 70 - 7 = 63.
    const Case cases[] = {
        {"radius=10", &zv::PZProtoFields::r, 220.0f},
        {"strength=10", &zv::PZProtoFields::strength, 17.0f}, // 15 + ceil(1.5)
        {"cost=15", &zv::PZProtoFields::cost, 80.0f},         // 70 + floor(10.5)
        {"cost=-10", &zv::PZProtoFields::cost, 63.0f},        // cheaper towers
        {"cooldown=20", &zv::PZProtoFields::cooldown, 1.6f},
        {"speed=34", &zv::PZProtoFields::speed, 4.0f}, // 3 + floor(1.02)
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.step);
        FakeGame game;
        game.unlocked = {7};
        game.levels[1] = 0;
        auto upgrades = catalogue(upgrade(1, {7}, {c.step}), game);
        std::unique_ptr<zv::PZProto> copy = upgrades->createUpgradedProto(sheet.store, 7);
        ASSERT_NE(copy, nullptr);
        EXPECT_FLOAT_EQ((*copy).*c.field, c.expected);
        EXPECT_EQ(copy->id, 7);
        EXPECT_NE(copy.get(), sheet.store.findById(7));
    }
    // Checked after all the copies were made: had one of them written through to the store, the
    // later cases would also have started from wrong values.
    const zv::PZProto& stored = *sheet.store.findById(7);
    EXPECT_EQ(stored.r, 200.0f);
    EXPECT_EQ(stored.strength, 15.0f);

    FakeGame game;
    game.unlocked = {7};
    game.levels = {{1, 0}, {2, 0}};
    auto income = catalogue(upgrade(1, {7}, {"goldIncome=10"}) + upgrade(2, {9}, {"goldIncome=90"}), game);
    EXPECT_EQ(income->createUpgradedProto(sheet.store, 7)->goldIncome, 16); // 15 + int(1.5); upgrade 2 targets 9
    // An id without a row gives null, so callers must check the result before using it.
    EXPECT_EQ(income->createUpgradedProto(sheet.store, 99), nullptr);
}

TEST(UpgradeCatalogueTest, OwnedStepsCompoundInCatalogueOrder)
{
    Store sheet(kSheet);
    FakeGame game;
    game.unlocked = {7, 8};
    // Upgrade 2 is owned at index 1, so its 10 percent step counts alone; the 50 percent of the
    // step before it is not added.
    game.levels = {{1, 0}, {2, 1}};
    // Two owned steps of 10 on 15: 15 + ceil(1.5) = 17, then 17 + ceil(1.7) = 19. Upgrade 2 owns
    // its second step, which holds its whole effect.
    auto upgrades = catalogue(upgrade(1, {7, 8}, {"strength=10"}) + upgrade(2, {7, 8}, {"strength=50", "strength=10"}),
                              game);
    // Row 7 gives 19 even if both shares are taken from 15, so it is row 8 below that shows the
    // compounding: 20 + 2 = 22, then ceil(2.2) = 3, which makes 25 and not 24. It also catches a
    // share of exactly 2 being rounded up to 3 by a float error.
    EXPECT_EQ(upgrades->createUpgradedProto(sheet.store, 7)->strength, 19.0f);
    // Whole percentages of whole values are exact: 10 % of 20 is 2, twice.
    EXPECT_EQ(upgrades->createUpgradedProto(sheet.store, 8)->strength, 20.0f + 2.0f + 3.0f);
}

TEST(UpgradeCatalogueTest, TowersGetSharesOfTheirLevelAsBonus)
{
    Store sheet(kSheet);
    FakeGame game;
    game.unlocked = {7};
    game.levels = {{1, 0}, {2, 0}};
    auto upgrades = catalogue(upgrade(1, {7}, {"strength=10,cooldown=20"}) + upgrade(2, {7}, {"radius=10"}), game);
    const zv::PZProto& level = *sheet.store.findById(7);
    zv::PZProto bonus;
    // The record receives differences to be added to the level's own values, which is why a faster
    // tower has a negative cooldown here: 20 percent of 2 s is -0.4.
    upgrades->applyToTower(level, bonus);
    EXPECT_EQ(bonus.strength, 2.0f); // ceil(1.5), every frame from a cleared record
    EXPECT_FLOAT_EQ(bonus.cooldown, -0.4f); // fires every 1.6 s
    EXPECT_FLOAT_EQ(bonus.r, 20.0f);
    EXPECT_EQ(level.strength, 15.0f);

    // The record still holds the 2 from the pass above. It has to be cleared before each
    // application, and with no step owned it then stays at zero.
    zv::resetCombatStats(bonus);
    game.levels.clear();
    upgrades->applyToTower(level, bonus);
    EXPECT_EQ(bonus.strength, 0.0f);
}

TEST(UpgradeCatalogueTest, UnlockedTargetsDecideWhereADefinitionApplies)
{
    // All three rows start at 10 and the upgrade adds 100 percent, so 20 means it applied and 10
    // that it did not.
    Store sheet("id;strength\n5;10\n7;10\n9;10\n");
    struct Case
    {
        const char* label;
        std::set<int> unlocked;
        std::vector<int> targets;
        std::map<int, float> strengths; // prototype id -> upgraded strength
    };
    // One unlocked target opens the definition for its whole target list, but not beyond: row 9 is
    // no target and keeps 10. The -1 opens a definition in the same way without matching a row
    // itself.
    const Case cases[] = {
        {"one unlocked target opens the locked one too", {7}, {5, 7}, {{5, 20.0f}, {7, 20.0f}, {9, 10.0f}}},
        {"both locked: neither", {}, {5, 7}, {{5, 10.0f}, {7, 10.0f}}},
        {"-1 counts as unlocked", {}, {-1, 5}, {{5, 20.0f}, {7, 10.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        FakeGame game;
        game.unlocked = c.unlocked;
        game.levels[1] = 0;
        auto upgrades = catalogue(upgrade(1, c.targets, {"strength=100"}), game);
        for (const auto& [id, strength] : c.strengths)
            EXPECT_EQ(upgrades->createUpgradedProto(sheet.store, id)->strength, strength) << id;
    }

    FakeGame game;
    // Only the progress set is filled, so the same definition is unlocked with the flag true and
    // locked with it false. Upgrade 2 has just the locked target 5 and stays locked.
    game.unlockedByProgress = {7};
    auto upgrades = catalogue(upgrade(1, {5, 7}, {"-"}) + upgrade(2, {5}, {"-"}), game);
    EXPECT_TRUE(upgrades->isUnlocked(*upgrades->getAt(0), true));
    EXPECT_FALSE(upgrades->isUnlocked(*upgrades->getAt(0), false));
    EXPECT_FALSE(upgrades->isUnlocked(*upgrades->getAt(1), true));
}

TEST(UpgradeCatalogueTest, LevelStartValuesComeFromLevelWideDefinitions)
{
    FakeGame game;
    game.levels = {{1, 0}, {2, 1}, {3, 0}, {4, 0}, {5, 0}};
    // A later definition replaces maxHP and does not add to it: 3 becomes 5, cut from 5.7, not 8.
    // Percentages become factors, 10 to 0.1 and 15 to 0.15. Upgrade 5 owns a step without
    // parameters, which must simply change nothing.
    auto upgrades = catalogue(upgrade(1, {-1}, {"maxHP=3"}) +                           // overwritten by 2
                                  upgrade(2, {-1}, {"maxHP=1", "maxHP=5.7,enemyCost=10"}) + // owned: step 1
                                  upgrade(3, {-1}, {"startBudget=15,enemyCost=0"}) +     // 0 leaves the factor
                                  upgrade(4, {7, -1}, {"maxHP=50"}) +                    // first target is not -1
                                  upgrade(5, {-1}, {"-"}),
                              game);
    zv::LevelStartUpgrades values;
    upgrades->applyLevelStartUpgrades(values);
    EXPECT_EQ(values.extraLives, 5);
    EXPECT_FLOAT_EQ(values.killRewardFactor, 0.1f);
    EXPECT_FLOAT_EQ(values.startGoldFactor, 0.15f);

    game.levels.clear();
    zv::LevelStartUpgrades none;
    upgrades->applyLevelStartUpgrades(none);
    EXPECT_EQ(none.extraLives, 0);
    EXPECT_EQ(none.startGoldFactor, 0.0f);
}

// Found by fuzzing: values beyond an int overflowed the whole-number results.
TEST(UpgradeCatalogueTest, HugeValuesAreHeldToTheIntRange)
{
    FakeGame game;
    game.levels = {{1, 0}, {2, 0}, {3, 0}};
    game.unlocked = {7};
    // Two income upgrades on one tower are needed: the first already brings the value to the int's
    // maximum, and the second then adds to that maximum, where a plain int sum would overflow.
    auto upgrades = catalogue(upgrade(1, {-1}, {"maxHP=1e30"}) + upgrade(2, {7}, {"goldIncome=1e30"}) +
                                  upgrade(3, {7}, {"goldIncome=1e30"}),
                              game);
    zv::LevelStartUpgrades values;
    upgrades->applyLevelStartUpgrades(values);
    EXPECT_EQ(values.extraLives, std::numeric_limits<int>::max());

    Store sheet(kSheet);
    const auto tower = upgrades->createUpgradedProto(sheet.store, 7);
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->goldIncome, std::numeric_limits<int>::max()); // twice, and still held
}

TEST(UpgradeCatalogueTest, StoredStepIndexIsBoundedByTheSteps)
{
    test::LogCapture::Clear();
    Store sheet(kSheet);
    FakeGame game;
    game.unlocked = {7};
    auto upgrades = catalogue(upgrade(1, {7}, {"strength=10", "strength=20", "strength=40"}) + upgrade(2, {7}, {}), game);
    const zv::UpgradeDefinition& definition = *upgrades->getAt(0);
    struct Case
    {
        int stored;
        const zv::UpgradeStep* owned;
    };
    // A negative index means nothing is owned, and an index past the end falls back to the last
    // step, so a profile that stores 3 or 99 for three steps keeps the strongest one.
    const Case cases[] = {{-2, nullptr}, {-1, nullptr}, {0, definition.getStep(0)},
                          {2, definition.getStep(2)}, {3, definition.getStep(2)}, {99, definition.getStep(2)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        game.levels = {{1, c.stored}, {2, c.stored}};
        EXPECT_EQ(upgrades->getOwnedStep(definition), c.owned);
        EXPECT_EQ(upgrades->getOwnedStep(*upgrades->getAt(1)), nullptr); // no steps at all
    }
    game.levels = {{1, 7}};
    // The stored 7 falls back to the 40 percent step: 15 + 6 = 21.
    EXPECT_EQ(upgrades->createUpgradedProto(sheet.store, 7)->strength, 21.0f);
    // The 3 in the message is the index as stored, from the case that stores 3, and not the number
    // of the step that applies.
    EXPECT_EQ(test::LogCapture::Count(L"upgrade 1: the profile owns step 3 of 3; the last step applies.\n"), 1u);
    // Asking for a step directly does not fall back: an index outside 0 to 2 gives null at either
    // end.
    EXPECT_EQ(definition.getStep(-1), nullptr);
    EXPECT_EQ(definition.getStep(3), nullptr);
}

TEST(UpgradeCatalogueTest, ReadingKeepsWhatTheGameCanUse)
{
    test::LogCapture::Clear();
    FakeGame game;
    const std::vector<std::string> twelve(12, "strength=1");
    // Upgrades 2 and 3 each lack one required part and are dropped. The fourth has unusual element
    // names, "other" and "t", and is kept, so reading goes by position and attributes and not by
    // these names.
    auto upgrades = catalogue(upgrade(1, {7}, twelve, 2) +
                                  "<upgrade id=\"2\" icon=\"x\"/>" +                          // no targets
                                  "<upgrade id=\"3\"><targets><target id=\"1\"/></targets></upgrade>" + // no icon
                                  "<other id=\"4\" section=\"2\" icon=\"a/b\"><unlock episode=\"1\" level=\"3\"/>"
                                  "<targets><target id=\"1\"/><t id=\"2\"/></targets></other>" +
                                  upgrade(5, {7}, {"-"}, 1),
                              game);
    ASSERT_EQ(upgrades->size(), 3u);
    EXPECT_EQ(upgrades->getIds(), (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(upgrades->getAt(0)->getStepCount(), zv::UpgradeCatalogue::kMaxSteps);
    EXPECT_EQ(upgrades->getAt(0)->getStep(0)->gemPrice, 2);
    EXPECT_EQ(upgrades->getAt(0)->getStep(0)->goldPrice, 1);
    // Positions count only the kept definitions: 0, 1 and 2 are the ids 1, 4 and 5, so 3 is past
    // the end.
    EXPECT_EQ(upgrades->getAt(3), nullptr);
    EXPECT_TRUE(test::LogCapture::Contains(L"upgrade 1 keeps its first 10 steps, as many as the shop shows."));
    EXPECT_TRUE(test::LogCapture::Contains(L"upgrade 2 without its targets skipped."));
    EXPECT_TRUE(test::LogCapture::Contains(L"upgrade 3 without its icon skipped."));

    const zv::UpgradeDefinition& other = *upgrades->findById(4);
    EXPECT_EQ(other.icon, L"a/b");
    EXPECT_EQ(other.targets, (std::vector<int>{1, 2}));
    EXPECT_EQ(other.unlockEpisode, 1);
    EXPECT_EQ(other.unlockLevel, 3);
    EXPECT_TRUE(other.steps.empty());
    EXPECT_EQ(upgrades->getAt(2)->getStep(0)->params, nullptr);
    EXPECT_EQ(upgrades->findById(2), nullptr);

    // The list starts with an entry from section 1 to show that getSection appends: the entry
    // stays in front, and the matches follow in catalogue order.
    std::vector<const zv::UpgradeDefinition*> section{upgrades->getAt(2)};
    upgrades->getSection(2, section);
    EXPECT_EQ(section, (std::vector<const zv::UpgradeDefinition*>{upgrades->getAt(2), upgrades->getAt(0), &other}));

    // Empty text, text that breaks off and a root without upgrades all leave an empty catalogue
    // that can still be used.
    for (const char* text : {"", "<upgrades><upgrade", "<other/>"})
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(zv::UpgradeCatalogue(text, L"broken.xml", game).size(), 0u);
    }
    EXPECT_TRUE(test::LogCapture::Contains(L"broken.xml could not be read: no upgrades."));
    // With two arguments the string is a path to load. A missing file ends like broken text, with
    // no upgrades.
    EXPECT_EQ(zv::UpgradeCatalogue(L"no/such/upgrades.xml", game).size(), 0u);
}
