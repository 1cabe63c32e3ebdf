// Every shipped level in both modes, played headless on the real battlefield
// by a simple scripted player: it fills the spots nearest the road with the
// cheapest tower that fights, buys a spot when the next one is for sale, and
// spends what is left on the cheapest upgrade. Like any player it puts its
// first anti-air towers under the line straight flyers take and saves for
// fire towers, level by level, when some enemies are hurt by fire alone.
// That player wins every level; a player who builds nothing loses each.

#include "Core/Math/Math.h"
#include "Game/Combat/PZCombat.h"
#include "Game/Combat/PZProto.h"
#include "Game/Combat/PZProtoStore.h"
#include "Game/Combat/PZTower.h"
#include "Game/Combat/PZWaveManager.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Map/LevelFiles.h"
#include "Game/Map/LevelScenery.h"
#include "Game/Map/PZSpot.h"
#include "Game/Map/RouteGraph.h"
#include "Game/Tutorial/PZTutorial.h"
#include "Tests/Game/Map/MapFixture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Fast speed at 30 frames a second: a scaled step of 1/15 s.
constexpr float kFrame = 1.0f / 30.0f;
constexpr float kSpeed = 2.0f;
constexpr float kDecisionSeconds = 0.5f;  // battle time between the player's looks at the map
constexpr float kGiveUpSeconds = 1500.0f; // battle time; every shipped level ends long before
// Where every play's random numbers start, so that a level plays the same
// whether it runs alone or after others in one process.
constexpr unsigned kRandomSeed = 1;

struct LevelCase
{
    zv::GameMode mode;
    int episode;
    int level;
};

std::string caseName(const LevelCase& c)
{
    std::ostringstream name;
    name << (zv::isHardcore(c.mode) ? "Hardcore" : "Normal") << "_" << c.episode + 1 << "_" << c.level + 1;
    return name.str();
}

std::vector<LevelCase> shippedLevels()
{
    std::vector<LevelCase> cases;
    for (zv::GameMode mode : {zv::GameModeNormal, zv::GameModeHardcore})
        for (int episode = 0; episode < 2; ++episode)
            for (int level = 0; level < 5; ++level)
                cases.push_back({mode, episode, level});
    return cases;
}

// What one play of a level came to.
struct Outcome
{
    zv::ScreenState end = zv::ScreenPlaying;
    float lives = 0.0f;
    float seconds = 0.0f;
    int towers = 0;
    int upgrades = 0;
    int spotsBought = 0;
    int goldLeft = 0;
    std::vector<std::string> leaks; // the first enemies that reached the goal
};

std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    const char* end = o.end == zv::ScreenLevelWon ? "won" : o.end == zv::ScreenLevelLost ? "lost" : "unfinished";
    out << end << " after " << o.seconds << " s with " << o.lives << " lives, " << o.towers << " towers, " << o.upgrades
        << " upgrades, " << o.spotsBought << " spots bought, " << o.goldLeft << " gold left";
    for (const std::string& leak : o.leaks)
        out << "; leaked " << leak;
    return out;
}

class ScriptedPlayTest : public zv::test::MapTest, public ::testing::WithParamInterface<LevelCase>
{
protected:
    void SetUp() override
    {
        Open(LW_BINARY_DIR "/data");
        // A player who skipped the tutorial: its steps would pause the battle.
        map->getTutorial().cancel();
    }

    struct Spot
    {
        zv::PZFrameEntry* frame;
        const zv::PZSpot* spot;
        float road;   // distance to the nearest track
        float flight; // distance to the nearest straight flyer's line
    };

    // The lines the level's straight flyers take: from their wave's spawn
    // point to the goal.
    std::vector<std::pair<math::Point2, math::Point2>> FlightLines() const
    {
        std::vector<std::pair<math::Point2, math::Point2>> lines;
        const zv::RouteGraph& graph = map->getRouteGraph();
        const zv::PZPoint* goal = graph.findGoalPoint();
        for (const auto& wave : map->getCombat().waves.waves)
            for (const auto& entry : wave->entries)
                if (const zv::PZProto* unit = map->getProtoStore()->findById(entry->id); unit && unit->straight && goal)
                {
                    const zv::PZPoint* from =
                        wave->spawn == -1 ? graph.findSpawnPoint() : zv::findById(graph.points, wave->spawn);
                    if (from)
                        lines.push_back({{from->x, from->y}, {goal->x, goal->y}});
                    break;
                }
        return lines;
    }

    static float DistanceToLine(math::Point2 at, const std::vector<std::pair<math::Point2, math::Point2>>& lines)
    {
        float nearest = std::numeric_limits<float>::max();
        for (const auto& [a, b] : lines)
        {
            const float dx = b.x - a.x, dy = b.y - a.y;
            const float length2 = std::max(dx * dx + dy * dy, 1.0f);
            const float t = std::clamp(((at.x - a.x) * dx + (at.y - a.y) * dy) / length2, 0.0f, 1.0f);
            nearest = std::min(nearest, std::hypot(a.x + t * dx - at.x, a.y + t * dy - at.y));
        }
        return nearest;
    }

    // The level's spots: the open ones before those for sale, nearest the
    // road first.
    std::vector<Spot> SpotsByRoad() const
    {
        std::vector<Spot> spots;
        const auto lines = FlightLines();
        for (zv::PZFrameEntry* frame : map->getScenery()->spotFrames())
        {
            const auto* spot = static_cast<const zv::PZSpot*>(frame->mAttachment);
            if (!spot)
                continue;
            const math::Point2 centre{frame->mRect.x + frame->mRect.width * 0.5f, frame->mRect.y + frame->mRect.height * 0.5f};
            spots.push_back({frame, spot, DistanceToRoad(centre), DistanceToLine(centre, lines)});
        }
        const auto forSale = [](const Spot& s) { return !s.spot->free && !s.spot->bought; };
        std::stable_sort(spots.begin(), spots.end(),
                         [&](const Spot& a, const Spot& b) { return forSale(a) != forSale(b) ? forSale(b) : a.road < b.road; });
        return spots;
    }

    const zv::PZTower* TowerOn(const zv::PZFrameEntry& frame) const
    {
        for (const auto& tower : map->getCombat().towers)
            if (map->findTowerSpot(*tower) == &frame)
                return tower.get();
        return nullptr;
    }
    bool HasTower(const zv::PZFrameEntry& frame) const { return TowerOn(frame) != nullptr; }

    // Opens the menu to its full size and releases on the entry with the id,
    // as the pointer would.
    void Choose(zv::TowerRingMenu* menu, int id)
    {
        ASSERT_NE(menu, nullptr);
        map->updateRingMenu(zv::TowerRingMenu::kAnimationSeconds + 0.01f);
        menu->layout();
        const zv::RingMenuItem* item = menu->findItem(id);
        ASSERT_NE(item, nullptr) << id;
        const math::Point2 at = menu->entryPosition(*item, 1.0f);
        (void)map->pressRingMenu(at.x, at.y);
    }

    // What the level's waves ask of the towers: some fly, some shrug off
    // the darts' poison and stun whole.
    struct Needs
    {
        bool air = false;
        bool armour = false;
        bool fire = false; // some are hurt by fire ammo alone
    };
    Needs LevelNeeds() const
    {
        Needs needs;
        for (const auto& wave : map->getCombat().waves.waves)
            for (const auto& entry : wave->entries)
                if (const zv::PZProto* unit = map->getProtoStore()->findById(entry->id))
                {
                    needs.air = needs.air || unit->air;
                    needs.armour = needs.armour || unit->stone || unit->ice;
                    needs.fire = needs.fire || unit->fire_dmg_only;
                }
        return needs;
    }

    // The cheapest tower of the build menu that deals damage, and among
    // those, while too few of the towers standing can, one that hurts the
    // armoured or reaches the flyers; null when the level offers none.
    const zv::RingMenuItem* ChooseFighter(const zv::TowerRingMenu& menu) const
    {
        const auto& towers = map->getCombat().towers;
        const auto share = [&](auto&& has) {
            const auto count = std::count_if(towers.begin(), towers.end(), [&](const auto& t) { return has(t->currentLevel()); });
            return 2 * static_cast<size_t>(count) <= towers.size();
        };
        const auto hurtsArmour = [](const zv::PZProto& p) { return !p.dot && !p.stun; };
        const auto reachesAir = [](const zv::PZProto& p) { return p.air; };
        const auto cheapest = [&](auto&& wanted) {
            const zv::RingMenuItem* best = nullptr;
            for (const auto& item : menu.entries)
                if (item->prototype && item->prototype->strength > 0.0f && wanted(*item->prototype) &&
                    (!best || item->price < best->price))
                    best = item.get();
            return best;
        };
        const Needs needs = LevelNeeds();
        const zv::RingMenuItem* pick = nullptr;
        if (needs.armour && share(hurtsArmour))
            pick = cheapest(hurtsArmour);
        else if (needs.air && share(reachesAir))
            pick = cheapest(reachesAir);
        return pick ? pick : cheapest([](const zv::PZProto&) { return true; });
    }

    // One thing the player could spend gold on.
    struct Purchase
    {
        float price = 0.0f;
        const Spot* spot = nullptr; // building there, buying it first when it is for sale
        int towerId = -1;
        zv::PZTower* tower = nullptr; // or upgrading this one with the menu entry towerId
    };

    // The nearest spot without a tower that the cheapest fighter's range
    // reaches the road from, open spots first; the price counts the spot's.
    // Until two towers watch the line straight flyers take, an anti-air
    // fighter goes to the spot nearest that line instead.
    Purchase NextBuild(const std::vector<Spot>& spots)
    {
        Purchase next;
        const zv::RingMenuItem* fighter = nullptr;
        // The build menu of a spot for sale cannot be opened: ask an open one.
        for (const Spot& open : spots)
            if (open.spot->free || open.spot->bought)
            {
                zv::TowerRingMenu* menu = map->openSpotMenu(*open.frame);
                fighter = menu ? ChooseFighter(*menu) : nullptr;
                break;
            }
        map->closeRingMenu();
        map->updateRingMenu(zv::TowerRingMenu::kAnimationSeconds + 0.01f);
        if (!fighter)
            return next;
        const auto reachOf = [](const Spot& s, float r) {
            return r * 0.5f * std::max(1.0f, s.spot->params.getFloat(L"radius_mult"));
        };
        const auto watchers = std::count_if(spots.begin(), spots.end(), [&](const Spot& s) {
            const zv::PZTower* tower = TowerOn(*s.frame);
            return tower && tower->currentLevel().air && s.flight <= reachOf(s, tower->currentLevel().r);
        });
        const bool underFlight = fighter->prototype->air && watchers < 2;
        std::vector<const Spot*> order;
        for (const Spot& s : spots)
            order.push_back(&s);
        const auto forSale = [](const Spot* s) { return !s->spot->free && !s->spot->bought; };
        if (underFlight)
            std::stable_sort(order.begin(), order.end(), [&](const Spot* a, const Spot* b) {
                return forSale(a) != forSale(b) ? forSale(b) : a->flight < b->flight;
            });
        for (const Spot* s : order)
        {
            if (TowerOn(*s->frame) || s->spot->costReal > map->getWallet().gems)
                continue;
            const float reach = reachOf(*s, fighter->prototype->r);
            if (s->road > reach && !(underFlight && s->flight <= reach))
                continue; // a tower there would see neither the road nor the flyers
            next = {fighter->price + (forSale(s) ? static_cast<float>(s->spot->costGold) : 0.0f), s, fighter->id, nullptr};
            break;
        }
        return next;
    }

    static bool FiresFire(const zv::PZProto& level) { return level.ammoid >= 2001 && level.ammoid <= 2003; }

    // Whether the level is a fire level of the type or one of the levels a
    // fire level requires on the way to it.
    static bool LeadsToFire(const zv::PZProto& type, const zv::PZProto& level)
    {
        const auto& levels = type.children;
        for (const auto& fire : levels)
        {
            if (!FiresFire(*fire))
                continue;
            const zv::PZProto* step = fire.get();
            for (size_t walked = 0; step && walked <= levels.size(); ++walked)
            {
                if (step->levelid == level.levelid)
                    return true;
                const auto required = std::find_if(levels.begin(), levels.end(),
                                                   [&](const auto& l) { return l->levelid == step->require; });
                step = required != levels.end() ? required->get() : nullptr;
            }
        }
        return false;
    }

    // The tower a player saves up for when the level has enemies only fire
    // hurts and fewer than two towers fire fire ammo: the most advanced other
    // one whose family has a fire level the player can buy here; null when
    // none is needed or there is none.
    const zv::PZTower* FireCandidate() const
    {
        const auto& towers = map->getCombat().towers;
        if (!LevelNeeds().fire ||
            std::count_if(towers.begin(), towers.end(), [](const auto& t) { return FiresFire(t->currentLevel()); }) >= 2)
            return nullptr;
        const zv::PZTower* candidate = nullptr;
        for (const auto& tower : towers)
        {
            const auto& levels = tower->getType().children;
            if (!FiresFire(tower->currentLevel()) &&
                std::any_of(levels.begin(), levels.end(),
                            [&](const auto& l) { return FiresFire(*l) && map->isUnlockedAtCurrentLevel(l->id); }) &&
                (!candidate || tower->level > candidate->level))
                candidate = tower.get();
        }
        return candidate;
    }

    // The cheapest tier step or level any tower offers; while a fire tower
    // is needed, the fire candidate's cheapest step on the way to its fire
    // level: a player buys the levels one by one, not the chain at once.
    Purchase CheapestUpgrade()
    {
        Purchase best;
        const zv::PZTower* fireCandidate = FireCandidate();
        for (const auto& tower : map->getCombat().towers)
        {
            if (fireCandidate && tower.get() != fireCandidate)
                continue;
            zv::TowerRingMenu* menu = map->openTowerMenu(*tower);
            const auto& items = menu->entries;
            const bool fireOffered = std::any_of(items.begin(), items.end(),
                                                 [](const auto& item) { return item->prototype && FiresFire(*item->prototype); });
            for (const auto& item : items)
            {
                if (item->id == zv::kRingSellId ||
                    (fireCandidate && fireOffered && !(item->prototype && LeadsToFire(tower->getType(), *item->prototype))))
                    continue;
                const float price = menu->kind == zv::TowerRingMenu::TierMenu ? tower->getType().tierCost : item->price;
                if (!best.tower || price < best.price)
                    best = {price, nullptr, item->id, tower.get()};
            }
            map->closeRingMenu();
            map->updateRingMenu(zv::TowerRingMenu::kAnimationSeconds + 0.01f);
        }
        return best;
    }

    // Fills the open spots first; then buys whichever is cheaper, a spot for
    // sale with its tower or an upgrade, once the gold allows.
    void Act(Outcome& outcome)
    {
        const std::vector<Spot> spots = SpotsByRoad();
        const Purchase build = NextBuild(spots);
        Purchase choice = build;
        const bool openSpotLeft = build.spot && (build.spot->spot->free || build.spot->spot->bought);
        if (!openSpotLeft)
        {
            const Purchase upgrade = CheapestUpgrade();
            if (upgrade.tower && (!build.spot || upgrade.price < build.price))
                choice = upgrade;
        }
        if ((!choice.spot && !choice.tower) || choice.price > static_cast<float>(map->getWallet().gold))
            return; // saving for it
        if (choice.tower)
        {
            Choose(map->openTowerMenu(*choice.tower), choice.towerId);
            ++outcome.upgrades;
            return;
        }
        zv::PZFrameEntry& frame = *choice.spot->frame;
        if (!choice.spot->spot->free && !choice.spot->spot->bought)
        {
            Choose(map->openSpotMenu(frame), zv::kRingBuyId);
            outcome.spotsBought += choice.spot->spot->bought ? 1 : 0;
        }
        Choose(map->openSpotMenu(frame), choice.towerId);
        outcome.towers += HasTower(frame) ? 1 : 0;
    }

    // Writes down each enemy that reached the goal since the last look, up
    // to a few: which wave, which unit and tier, when.
    void NoteLeaks(Outcome& outcome, std::vector<const zv::PZWaveEntry*>& noted) const
    {
        constexpr size_t kLeaksShown = 5;
        const auto& waves = map->getCombat().waves.waves;
        for (size_t w = 0; w < waves.size() && outcome.leaks.size() < kLeaksShown; ++w)
            for (const auto& entry : waves[w]->entries)
                if (entry->state == zv::PZWaveEntry::kReachedGoal &&
                    std::find(noted.begin(), noted.end(), entry.get()) == noted.end() && outcome.leaks.size() < kLeaksShown)
                {
                    noted.push_back(entry.get());
                    std::ostringstream leak;
                    leak << "unit " << entry->id << " tier " << entry->upgrade - 1 << " of wave " << w + 1 << " at "
                         << map->getBattlefieldTime() << " s";
                    outcome.leaks.push_back(leak.str());
                }
    }

    // Plays the level to its end; the scripted player acts when asked to.
    Outcome PlayLevel(bool scripted)
    {
        Outcome outcome;
        const LevelCase& c = GetParam();
        (void)math::Random(kRandomSeed); // only sets where the sequence starts
        EXPECT_EQ(Play(c.mode, c.episode, c.level), LWResultEnum::Ok);
        map->setGameSpeed(kSpeed);
        float nextDecision = 0.0f;
        std::vector<const zv::PZWaveEntry*> noted;
        while (map->getScreenState() == zv::ScreenPlaying && map->getBattlefieldTime() < kGiveUpSeconds)
        {
            if (scripted && map->getBattlefieldTime() >= nextDecision)
            {
                Act(outcome);
                nextDecision = map->getBattlefieldTime() + kDecisionSeconds;
            }
            map->update(kFrame);
            NoteLeaks(outcome, noted);
        }
        outcome.end = map->getScreenState();
        outcome.lives = map->getLives();
        outcome.seconds = map->getBattlefieldTime();
        outcome.goldLeft = map->getWallet().gold;
        return outcome;
    }
};

TEST_P(ScriptedPlayTest, TheScriptedPlayerWinsAndTheIdlePlayerLoses)
{
    const Outcome scripted = PlayLevel(true);
    std::cout << caseName(GetParam()) << " scripted: " << scripted << "\n";
    EXPECT_EQ(scripted.end, zv::ScreenLevelWon) << scripted;
    EXPECT_GT(scripted.upgrades, 0) << "no gold to spare for an upgrade: " << scripted;

    const Outcome idle = PlayLevel(false);
    std::cout << caseName(GetParam()) << " idle: " << idle << "\n";
    EXPECT_EQ(idle.end, zv::ScreenLevelLost) << idle;
}

const auto kCaseName = [](const ::testing::TestParamInfo<LevelCase>& info) { return caseName(info.param); };
INSTANTIATE_TEST_SUITE_P(ShippedLevels, ScriptedPlayTest, ::testing::ValuesIn(shippedLevels()), kCaseName);

class ShippedLevelTest : public zv::test::MapTest
{
protected:
    void SetUp() override
    {
        Open(LW_BINARY_DIR "/data");
        // A player who skipped the tutorial: its steps would pause the battle.
        map->getTutorial().cancel();
    }
};

// The cases above are every level the setup sheet lists.
TEST_F(ShippedLevelTest, TheCasesAreTheLevelsOfTheSetupSheet)
{
    std::vector<std::string> listed;
    for (const auto& [episode, setup] : map->getEpisodeTable())
        for (zv::GameMode mode : {zv::GameModeNormal, zv::GameModeHardcore})
            for (int level = 0; level < (zv::isHardcore(mode) ? setup.hardcoreLevels : setup.normalLevels); ++level)
                listed.push_back(caseName({mode, episode, level}));
    std::vector<std::string> cases;
    for (const LevelCase& c : shippedLevels())
        cases.push_back(caseName(c));
    std::sort(listed.begin(), listed.end());
    std::sort(cases.begin(), cases.end());
    EXPECT_EQ(cases, listed);
}

// A newcomer's first tower on the spot the tutorial points at kills in the
// first wave alone: the cheap dart the first level offers half of it, the
// slow splash artillery (opened at the second level) at least one.
TEST_F(ShippedLevelTest, AFirstTowerOnTheTutorialSpotKillsInTheFirstWave)
{
    const struct
    {
        int type;
        float share; // of the wave killed, at least
    } cases[] = {{20000, 0.5f}, {10000, 0.1f}};
    for (const auto& c : cases)
    {
        const int type = c.type;
        SCOPED_TRACE(type);
        ASSERT_EQ(Play(zv::GameModeNormal, 0, 0), LWResultEnum::Ok);
        zv::PZFrameEntry* tutorialSpot = nullptr;
        for (zv::PZFrameEntry* frame : map->getScenery()->spotFrames())
            if (const auto* spot = static_cast<const zv::PZSpot*>(frame->mAttachment); spot->x == 896.0f && spot->y == 563.0f)
                tutorialSpot = frame;
        ASSERT_NE(tutorialSpot, nullptr);
        const zv::PZProto* row = map->getProtoStore()->findById(type);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(map->buildTower(*row, *tutorialSpot), nullptr);

        const zv::PZWaveProto& first = *map->getCombat().waves.waves.at(0);
        while (map->getScreenState() == zv::ScreenPlaying && !first.isFinished())
            map->update(kFrame);
        const auto killed = std::count_if(first.entries.begin(), first.entries.end(),
                                          [](const auto& entry) { return entry->state == zv::PZWaveEntry::kKilled; });
        EXPECT_GE(static_cast<float>(killed), c.share * static_cast<float>(first.entries.size())) << killed;
    }
}
} // namespace
