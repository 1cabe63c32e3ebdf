// The game's own upgrades and unlocks in the build's data root: every
// upgrade targets real rows and changes them, has its icon and its texts;
// every unlocked id is a real row with its notice text, and every level of
// the episode table (when the data root has one) has its unlock line.

#include "Core/File/FileHelpers.h"
#include "Game/Combat/PZProtoStore.h"
#include "Game/Combat/SheetReader.h"
#include "Game/Combat/UpgradeCatalogue.h"
#include "Game/Content/PZResources.h"
#include "Game/Map/UnlockTable.h"
#include "Tests/Support/DataRoot.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// Owns exactly one chosen step of one upgrade; everything is unlocked.
struct OneStepOwned : zv::UpgradeContext
{
    int getUpgradeLevel(int id) override { return id == upgrade ? step : -1; }
    bool isUnlockedAtCurrentLevel(int) override { return true; }
    bool isUnlockedByProgress(int) override { return true; }
    int upgrade = 0;
    int step = -1;
};

class ShippedUpgradesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mDataRoot = std::make_unique<test::WorkInDataRoot>();
        zv::PZResources::Instance()->clear();
        tinyxml2::XMLElement* data = mDocument.NewElement("data");
        mDocument.InsertEndChild(data);
        for (const char* sheet : {"towers", "units", "ammo"})
        {
            tinyxml2::XMLElement* element = mDocument.NewElement(sheet);
            data->InsertEndChild(element);
            zv::loadSheetToXML(std::string("pz/") + sheet + "_sheet.csv", element, mDocument);
        }
        mStore = std::make_unique<zv::PZProtoStore>(*data);
        mCatalogue = std::make_unique<zv::UpgradeCatalogue>(zv::UpgradeCatalogue::kPath, mOwned);
        const std::string strings = file::ReadTextFile(L"pz/strings_en.csv");
        for (size_t start = 0; start < strings.size();)
        {
            const size_t end = std::min(strings.find('\n', start), strings.size());
            const std::string line = strings.substr(start, end - start);
            mStringKeys.insert(line.substr(0, line.find(';')));
            start = end + 1;
        }
    }
    void TearDown() override
    {
        mCatalogue.reset();
        mStore.reset();
        zv::PZResources::Instance()->clear();
        mDataRoot.reset();
    }

    bool HasString(const std::string& key) const { return mStringKeys.count(key) > 0; }

    std::unique_ptr<test::WorkInDataRoot> mDataRoot;
    tinyxml2::XMLDocument mDocument;
    std::unique_ptr<zv::PZProtoStore> mStore;
    OneStepOwned mOwned;
    std::unique_ptr<zv::UpgradeCatalogue> mCatalogue;
    std::set<std::string> mStringKeys;
};

// What an upgrade can change on a row, in one comparable tuple.
auto Stats(const zv::PZProto& proto)
{
    return std::make_tuple(proto.r, proto.strength, proto.cost, proto.cooldown, proto.goldIncome, proto.speed);
}
}

TEST_F(ShippedUpgradesTest, EveryUpgradeTargetsRealRowsAndChangesThem)
{
    ASSERT_GE(mCatalogue->size(), 10u);
    tinyxml2::XMLDocument shop;
    ASSERT_EQ(shop.Parse(file::ReadTextFile(L"pz/shop/layers.xml").c_str()), tinyxml2::XML_SUCCESS);
    std::set<std::string> shopLayers;
    for (const tinyxml2::XMLElement* layer = shop.RootElement()->FirstChildElement(); layer;
         layer = layer->NextSiblingElement())
        shopLayers.insert(layer->Attribute("name"));
    const zv::UnlockTable unlocks(zv::UnlockTable::kPath);

    std::set<int> ids;
    for (size_t i = 0; const zv::UpgradeDefinition* definition = mCatalogue->getAt(i); ++i)
    {
        SCOPED_TRACE(testing::Message() << "upgrade " << definition->id);
        EXPECT_TRUE(ids.insert(definition->id).second);
        EXPECT_GE(definition->section, 0);
        EXPECT_LE(definition->section, 2);
        const std::string key = "upgrade_" + std::to_string(definition->id);
        EXPECT_TRUE(HasString(key + "_name"));
        EXPECT_TRUE(HasString(key + "_complete"));
        EXPECT_TRUE(shopLayers.count("icons/" + std::string(definition->icon.begin(), definition->icon.end())));
        ASSERT_FALSE(definition->targets.empty());
        ASSERT_GT(definition->getStepCount(), 0);
        // The shop shows it from where one of its targets is unlocked.
        const bool levelWide = definition->targets.front() == -1;
        bool shownWhenUsable = levelWide;
        for (int target : definition->targets)
            shownWhenUsable |= unlocks.isUnlockedAt(definition->unlockEpisode, definition->unlockLevel, target);
        EXPECT_TRUE(shownWhenUsable);

        mOwned.upgrade = definition->id;
        int lastPrice = 0;
        for (int step = 0; step < definition->getStepCount(); ++step)
        {
            SCOPED_TRACE(testing::Message() << "step " << step);
            EXPECT_TRUE(HasString(key + "_step" + std::to_string(step)));
            EXPECT_GT(definition->getStep(step)->gemPrice, lastPrice);
            lastPrice = definition->getStep(step)->gemPrice;
            mOwned.step = step;
            if (levelWide)
            {
                zv::LevelStartUpgrades values;
                mCatalogue->applyLevelStartUpgrades(values);
                EXPECT_TRUE(values.extraLives > 0 || values.killRewardFactor > 0 || values.startGoldFactor > 0);
                continue;
            }
            for (int target : definition->targets)
            {
                SCOPED_TRACE(testing::Message() << "target " << target);
                const zv::PZProto* stored = mStore->findById(target);
                ASSERT_NE(stored, nullptr);
                EXPECT_NE(Stats(*mCatalogue->createUpgradedProto(*mStore, target)), Stats(*stored));
            }
        }
    }
}

TEST_F(ShippedUpgradesTest, EveryUnlockIsARealRowWithItsNotice)
{
    const zv::UnlockTable unlocks(zv::UnlockTable::kPath);
    for (int episode = 0; episode < 2; ++episode)
        for (int level = 0; level < 5; ++level)
            for (int id : unlocks.getRowUnlocks(episode, level))
            {
                SCOPED_TRACE(testing::Message() << "id " << id << " at " << episode << ", " << level);
                EXPECT_NE(mStore->findById(id), nullptr);
                EXPECT_TRUE(HasString("unlock_" + std::to_string(id)));
            }
    std::vector<int> hardcore;
    unlocks.getLevelUnlocks(0, 0, zv::GameModeHardcore, hardcore);
    for (int id : hardcore)
        EXPECT_TRUE(HasString("unlock_" + std::to_string(id))) << "hardcore notice " << id;
    // The first level offers the dart tower with its next level and a spell
    // (what the tutorial builds, raises and casts); every base tower and its
    // levels open within the first episode, the branches by the third level
    // of the second.
    for (int id : {20000, 20001, 3001})
        EXPECT_TRUE(unlocks.isUnlockedAt(0, 0, id)) << id;
    for (const auto& type : mStore->protos())
        if (type->type == 1)
        {
            EXPECT_TRUE(unlocks.isUnlockedAt(0, 4, type->id)) << type->id;
            for (const auto& level : type->children)
                EXPECT_TRUE(unlocks.isUnlockedAt(1, 2, level->id)) << level->id;
        }
    for (int spell = 3001; spell <= 3005; ++spell)
        EXPECT_TRUE(unlocks.isUnlockedAt(1, 1, spell)) << spell;
}

TEST_F(ShippedUpgradesTest, EveryLevelOfTheEpisodeTableHasItsUnlockLine)
{
    // A level without a line unlocks nothing at all: no tower could be built.
    const zv::UnlockTable unlocks(zv::UnlockTable::kPath);
    const std::string setup = file::ReadTextFile(L"pz/setup_sheet.csv");
    if (setup.empty())
        GTEST_SKIP() << "no episode table in the data root";
    for (size_t start = 0; start < setup.size();)
    {
        const size_t end = std::min(setup.find('\n', start), setup.size());
        const std::string line = setup.substr(start, end - start);
        start = end + 1;
        int episode = 0;
        int normal = 0;
        int hardcore = 0;
        if (std::sscanf(line.c_str(), "%d;%d;%d", &episode, &normal, &hardcore) != 3)
            continue; // a header or an empty line
        for (int level = 0; level < std::max(normal, hardcore); ++level)
            EXPECT_TRUE(unlocks.isUnlockedAt(episode, level, 20000)) << episode << ", " << level;
    }
}
