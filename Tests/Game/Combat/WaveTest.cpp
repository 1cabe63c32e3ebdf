/*
 * Loads waves from short XML texts and steps the wave manager to check spawn times, linked waves,
 * victory, awards, gem drops and reset. Each test calls update directly and marks enemies dead by
 * hand, so no tower or fight is needed. Death takes effect only in the next update, which removes
 * the enemy, pays what is due and finishes the wave; starting the next wave takes one more update.
 */
#include "Game/Combat/PZWaveManager.h"
#include "Tests/Support/CombatWorld.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <limits>
#include <map>

namespace
{
// A world whose waves come from a level's `waves` element.
class WaveTest : public ::testing::Test
{
protected:
    void load(const char* xml)
    {
        // A failed assertion here ends only this helper; the calling test goes on. Parsing again
        // discards the document's former content, so a test may load several times.
        ASSERT_EQ(document.Parse(xml), tinyxml2::XML_SUCCESS);
        world.combat.waves.loadFromXML(*document.RootElement());
    }

    // Runs the wave manager alone, recording when each entry's enemy appeared.
    std::map<const zv::PZWaveEntry*, float> spawnTimes(float seconds)
    {
        std::map<const zv::PZWaveEntry*, float> times;
        // The small margin makes up for the rounding in repeatedly adding 0.1, which could
        // otherwise drop the last step.
        for (float t = 0.1f; t <= seconds + 1e-4f; t += 0.1f)
        {
            // The keys are plain pointers to entries the waves own, so the result is of use only
            // until other waves are loaded. Each entry keeps its first time, taken from its wave's
            // own clock.
            world.combat.waves.update(world.combat, 0.1f);
            for (const auto& wave : world.combat.waves.waves)
                for (const auto& entry : wave->entries)
                    if (entry->spawned && !times.count(entry.get()))
                        times[entry.get()] = wave->elapsed;
        }
        return times;
    }

    void killAll()
    {
        // Only marks the enemies; they stay in the list until the next update.
        for (auto& enemy : world.combat.waves.enemies)
            enemy->alive = 0;
    }

    tinyxml2::XMLDocument document;
    test::CombatWorld world;
};

TEST_F(WaveTest, EntriesSpawnOnTheStretchedTimeLineAfterTheBaseDelay)
{
    world.addRow(5).speed = 0.0f;
    struct Case
    {
        const char* xml;
        float atX45;
        float atX0;
    };
    // Forty-five units of x are one second, multiplied by the scale. The base delay of 2.7 counts
    // as 2, so the first case gives 2 + 3 + 2 = 7 for x 45 and 5 for x 0. A scale of 0 acts like
    // 1: 1 + 1 = 2.
    const Case cases[] = {
        {R"(<waves timeout="2.7"><wave timeout="3" scale="2" spawn="1"><e id="5" x="45"/><e id="5" x="0"/></wave></waves>)", 7.0f, 5.0f},
        {R"(<waves><wave timeout="1" scale="0" spawn="1"><e id="5" x="45"/><e id="5" x="0"/></wave></waves>)", 2.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        world.combat.waves.enemies.clear();
        load(c.xml);
        const auto& entries = world.combat.waves.waves.at(0)->entries;
        const auto times = spawnTimes(8.0f);
        ASSERT_EQ(times.size(), 2u);
        // A spawn is noticed only at a step of 0.1 s, so the tolerance is one step and a little
        // for rounding.
        EXPECT_NEAR(times.at(entries[0].get()), c.atX45, 0.11f);
        EXPECT_NEAR(times.at(entries[1].get()), c.atX0, 0.11f);
    }
}

// Found by fuzzing: a base delay beyond an int overflowed the waves' delays.
TEST_F(WaveTest, DelaysBeyondAnIntAreHeldToItsRange)
{
    load(R"(<waves timeout="2147483647"><wave timeout="2147483647"><e id="5"/></wave>)"
         R"(<wave timeout="-2147483648"><e id="5"/></wave></waves>)");
    ASSERT_EQ(world.combat.waves.waves.size(), 2u);
    // The base delay is added to each wave's own: twice the maximum is 4294967294, which does not
    // fit and is held at the maximum.
    EXPECT_EQ(world.combat.waves.waves[0]->timeout, std::numeric_limits<int>::max());
    EXPECT_EQ(world.combat.waves.waves[1]->timeout, -1); // the int's least plus its most
}

TEST_F(WaveTest, LinkedWavesStartWithTheirMainWave)
{
    world.addRow(5);
    load(R"(<waves>
        <wave timeout="0" spawn="1"><e id="5"/></wave>
        <wave timeout="0" spawn="1" linked="0"><e id="5"/></wave>
        <wave timeout="0" spawn="1"><e id="5"/></wave>
        <wave timeout="0" spawn="1"/>
    </waves>)");
    zv::PZWaveManager& waves = world.combat.waves;
    ASSERT_EQ(waves.waves.size(), 3u); // the empty wave is dropped
    // A linked wave is not counted for display: it belongs to the wave it starts with.
    EXPECT_EQ(waves.getDisplayWaveCount(), 2);
    waves.update(world.combat, 0.1f);
    ASSERT_EQ(waves.running.size(), 2u);
    EXPECT_EQ(waves.enemies.size(), 2u);
    killAll();
    waves.update(world.combat, 0.1f); // removes both, finishes the group
    EXPECT_TRUE(waves.running.empty());
    EXPECT_EQ(waves.currentIndex, 1u);
    waves.update(world.combat, 0.1f); // skips the linked wave, starts the third
    ASSERT_EQ(waves.running.size(), 1u);
    EXPECT_EQ(waves.running[0], waves.waves[2].get());
    EXPECT_EQ(world.victories, 0);
    killAll();
    waves.update(world.combat, 0.1f);
    waves.update(world.combat, 0.1f);
    EXPECT_EQ(world.victories, 1);
    // Three waves ran, but the linked pair finishes as one group and counts once.
    EXPECT_EQ(waves.completedCount, 2);
}

TEST_F(WaveTest, WipeAwardIsPaidOnceAndNotAfterAnEscape)
{
    world.addRow(5);
    for (bool escape : {false, true})
    {
        SCOPED_TRACE(escape ? "one escaped" : "all killed");
        world.wallet = 0;
        world.combat.waves.enemies.clear();
        load(R"(<waves><wave spawn="1" wipeAward="30"><e id="5"/><e id="5"/></wave></waves>)");
        zv::PZWaveManager& waves = world.combat.waves;
        waves.update(world.combat, 0.1f);
        ASSERT_EQ(waves.enemies.size(), 2u);
        // The update removes the dead enemy from the list, so the same index 0 further down means
        // the second enemy.
        waves.enemies[0]->alive = 0;
        waves.enemies[0]->reachedGoal = escape;
        waves.update(world.combat, 0.1f);
        EXPECT_EQ(world.wallet, 0);
        waves.enemies[0]->alive = 0;
        waves.update(world.combat, 0.1f);
        // One more update than needed, to show that the award of 30 is not paid again.
        waves.update(world.combat, 0.1f);
        EXPECT_EQ(world.wallet, escape ? 0 : 30);
    }
}

TEST_F(WaveTest, GemDropFollowsChanceAndOverride)
{
    struct Case
    {
        int dropChance;
        bool override;
        float random;
        int gems;
    };
    // The comparison includes the limit: a random value of 0 drops a gem even at chance 0, and 0.5
    // does at chance 50, while 0.01 fails at chance 0. The override drops one whatever the random
    // value.
    const Case cases[] = {{0, true, 0.99f, 1}, {0, false, 0.0f, 1}, {0, false, 0.01f, 0}, {50, false, 0.5f, 1}};
    zv::PZProto& row = world.addRow(5);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dropChance << " " << c.override << " " << c.random);
        row.dropChance = c.dropChance;
        world.dropOverride = c.override;
        world.randomValue = c.random;
        world.gems = 0;
        // Events pile up over the cases, so only the increase is compared.
        const size_t eventsBefore = world.count(world.events, "gem_dropped");
        world.spawnAt(5, {0.0f, 0.0f}).alive = 0;
        world.combat.waves.update(world.combat, 0.1f);
        EXPECT_EQ(world.gems, c.gems);
        EXPECT_EQ(world.count(world.events, "gem_dropped"), eventsBefore + c.gems);
    }
}

TEST_F(WaveTest, ASpawnIdWithoutAPointIsLoggedAndSpawnsNothing)
{
    world.addRow(5);
    test::LogCapture::Clear();
    // Two entries share the missing point, so a count of one shows that the message comes once and
    // not per enemy.
    load(R"(<waves><wave spawn="77"><e id="5"/><e id="5"/></wave></waves>)");
    spawnTimes(1.0f);
    EXPECT_TRUE(world.combat.waves.enemies.empty());
    EXPECT_EQ(world.combat.waves.completedCount, 1); // the level goes on
    EXPECT_EQ(test::LogCapture::Count(L"wave spawn point 77 names no route point; its enemies are not spawned.\n"), 1u);
    EXPECT_TRUE(test::LogCapture::Contains(L"wave spawn point 77 names no route point"));
    EXPECT_TRUE(test::LogCapture::Contains(L"LOADED ENEMY WAVE=(timeout=0, spawner=77)"));
}

TEST_F(WaveTest, ResetDropsEntriesAddedInPlay)
{
    world.addRow(5);
    load(R"(<waves><wave spawn="1"><e id="5" x="9"/></wave></waves>)");
    zv::PZWaveProto& wave = *world.combat.waves.waves[0];
    wave.addEntryInPlay(39, 0.0f, zv::PZWaveEntry::kAlive);
    wave.entries[0]->state = zv::PZWaveEntry::kKilled;
    wave.entries[0]->spawned = 1;
    // The loaded entry goes back to waiting so that the wave can run again, while the entry added
    // in play is dropped and would otherwise appear in the next run too.
    world.combat.waves.reset();
    ASSERT_EQ(wave.entries.size(), 1u);
    EXPECT_EQ(wave.entries[0]->state, zv::PZWaveEntry::kWaiting);
    EXPECT_EQ(wave.entries[0]->spawned, 0);
}
}
