// Walks the game's own data in the build's data root: the sheets follow the
// data rules and cover the catalogue, and every sprite folder a row or the
// code names holds the states and pictures the code asks of it.

#include "Core/File/FileHelpers.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Game/Combat/PZProtoStore.h"
#include "Game/Combat/PZSpellSheet.h"
#include "Game/Combat/SheetReader.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Content/PZResources.h"
#include "Game/Content/PZSpriteSet.h"
#include "Tests/Support/ImageApplication.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
const char* const kSheets[] = {"towers", "units", "ammo"};

// Works in the data root the build fills, the way the game does.
class ShippedDataTest : public ::testing::Test
{
protected:
    // Saves the old directory before changing it, because the relative "pz/..." paths used from
    // here on resolve against the data root. The resource cache is a singleton, so it is emptied
    // to keep sprite sets of an earlier test from answering for this one.
    void SetUp() override
    {
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(LW_BINARY_DIR "/data");
        zv::PZResources::Instance()->clear();
    }
    void TearDown() override
    {
        zv::PZResources::Instance()->clear();
        if (!mPrevious.empty()) // a skipped test never left
            std::filesystem::current_path(mPrevious);
    }

    // The three sheets as the battlefield builds them, and their store.
    void LoadSheets()
    {
        // The data element becomes the document's root, and Rows finds the sheets through that
        // root. Call this once per test: a second call would append another data element while
        // Rows went on counting in the first. The store is built last, when all three elements
        // have their rows.
        tinyxml2::XMLElement* data = mDocument.NewElement("data");
        mDocument.InsertEndChild(data);
        for (const char* sheet : kSheets)
        {
            tinyxml2::XMLElement* element = mDocument.NewElement(sheet);
            data->InsertEndChild(element);
            zv::loadSheetToXML(std::string("pz/") + sheet + "_sheet.csv", element, mDocument);
        }
        mStore = std::make_unique<zv::PZProtoStore>(*data);
    }

    // Gives one sheet's rows, each parent followed by its children. The store keeps a single list
    // of top-level rows, so the sheet's part is found by counting in the document: with 3 units
    // and 2 towers, "towers" starts at index 3 and takes indexes 3 and 4. Children are not
    // counted, since they hang under their parents in both places.
    std::vector<const zv::PZProto*> Rows(const char* sheet) const
    {
        std::vector<const zv::PZProto*> rows;
        size_t first = 0;
        // This order has to match the order of the store's list, units first, and not that of
        // kSheets. With the wrong order the offsets would pick rows of another sheet.
        for (const char* s : {"units", "towers", "ammo"})
        {
            const tinyxml2::XMLElement* element = mDocument.RootElement()->FirstChildElement(s);
            size_t count = 0;
            for (const tinyxml2::XMLElement* row = element->FirstChildElement(); row; row = row->NextSiblingElement())
                ++count;
            if (std::string(s) == sheet)
                for (size_t i = first; i < first + count; ++i)
                {
                    rows.push_back(mStore->protos()[i].get());
                    for (const auto& child : mStore->protos()[i]->children)
                        rows.push_back(child.get());
                }
            first += count;
        }
        return rows;
    }

    // Child rows count too, so an ability that only a tower's later level has is still found.
    bool Any(const char* sheet, const std::function<bool(const zv::PZProto&)>& test) const
    {
        for (const zv::PZProto* row : Rows(sheet))
            if (test(*row))
                return true;
        return false;
    }

    // Stays empty until SetUp has run, which is how TearDown tells a skipped test from one that
    // changed the directory.
    std::filesystem::path mPrevious;
    tinyxml2::XMLDocument mDocument;
    std::unique_ptr<zv::PZProtoStore> mStore;
};

// Counts the columns as separators plus one: "id;fps;r" has two semicolons and gives 3. Text
// without a line break is taken whole as the header, and empty text gives 1. The sheet name is
// widened character by character, which suits the plain ASCII names passed here.
size_t HeaderColumns(const char* sheet)
{
    const std::string text = file::ReadTextFile(std::wstring(L"pz/") + std::wstring(sheet, sheet + strlen(sheet)) +
                                                L"_sheet.csv");
    const std::string header = text.substr(0, text.find('\n'));
    return static_cast<size_t>(std::count(header.begin(), header.end(), ';')) + 1;
}

TEST_F(ShippedDataTest, EverySheetRowFollowsTheDataRules)
{
    LoadSheets();
    // Declared outside the sheet loop, so an id must be unique across all three sheets and not
    // just within its own.
    std::set<int> ids;
    for (const char* sheet : kSheets)
    {
        SCOPED_TRACE(sheet);
        const size_t columns = HeaderColumns(sheet);
        const tinyxml2::XMLElement* element = mDocument.RootElement()->FirstChildElement(sheet);
        ASSERT_NE(element->FirstChildElement(), nullptr) << "an empty sheet";
        // An ASSERT in this lambda leaves the lambda only, so a row without an id is reported and
        // the walk goes on with the next row.
        const auto check = [&](const tinyxml2::XMLElement& row, bool child) {
            const char* id = row.Attribute("id");
            ASSERT_TRUE(id && *id) << "a row without an id";
            SCOPED_TRACE(id);
            EXPECT_TRUE(ids.insert(row.IntAttribute("id")).second) << "the id is used twice";
            // A missing or unreadable fps reads as 0 and fails here as well.
            EXPECT_GT(row.FloatAttribute("fps"), 0.0f);
            // Counts the attributes that have a value. In a sheet of 20 columns, a child with one
            // blank column gives 19 and fails. A parent row may leave columns blank, so the total
            // is compared for children only.
            int filled = 0;
            for (const tinyxml2::XMLAttribute* a = row.FirstAttribute(); a; a = a->Next())
                filled += *a->Value() != '\0';
            if (child)
            {
                EXPECT_EQ(static_cast<size_t>(filled), columns) << "a child row leaves a column empty";
            }
        };
        for (const tinyxml2::XMLElement* row = element->FirstChildElement(); row; row = row->NextSiblingElement())
        {
            check(*row, false);
            // Rows nest one level deep in this walk: children are checked, but anything below a
            // child would not be.
            for (const tinyxml2::XMLElement* child = row->FirstChildElement(); child;
                 child = child->NextSiblingElement())
                check(*child, true);
        }
    }
}

TEST_F(ShippedDataTest, TheSheetsHoldTheWholeCatalogue)
{
    LoadSheets();
    // Four tower families with their levels and two branches each.
    for (int family : {10000, 20000, 30000, 40000})
    {
        SCOPED_TRACE(family);
        const zv::PZProto* type = mStore->findById(family);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->type, 1);
        EXPECT_GT(type->tierUpdates, 0);
        // For family 10000 these are 10001 and 10002, then the branches 10100 and 10200. Each must
        // name the family as its parent and have an ammoid that leads to a stored row.
        for (int level : {family + 1, family + 2, family + 100, family + 200})
        {
            const zv::PZProto* row = mStore->findById(level);
            ASSERT_NE(row, nullptr) << level;
            EXPECT_EQ(row->parent, family);
            EXPECT_NE(mStore->findById(row->ammoid), nullptr) << "the ammo of " << level;
        }
    }
    using P = const zv::PZProto&;
    // Each entry pairs a name for the failure message with a test that at least one tower row must
    // pass. Beam and teleport share the speed of -1 and differ only in teleportEnemy, so each
    // excludes the other. Comparing floats with == works here because -1 is represented exactly.
    const std::pair<const char*, std::function<bool(P)>> towerAbilities[] = {
        {"splash", [](P p) { return p.splash; }},      {"damage over time", [](P p) { return p.dot; }},
        {"hold", [](P p) { return p.hold; }},          {"stun", [](P p) { return p.stun; }},
        {"burning ground", [](P p) { return p.firesplash; }},
        {"beam", [](P p) { return p.speed == -1.0f && !p.teleportEnemy; }},
        {"teleport", [](P p) { return p.speed == -1.0f && p.teleportEnemy; }},
        {"gold income", [](P p) { return p.goldIncome > 0; }}, {"tower boost", [](P p) { return p.boostTower; }},
        {"showing the invisible", [](P p) { return p.showInvisible; }}, {"anti-air", [](P p) { return p.air; }},
        {"arc shell", [](P p) { return p.ammoid == 2003; }}, {"rotating", [](P p) { return p.rotating; }},
        {"support", [](P p) { return p.strength == -1.0f; }}};
    for (const auto& [name, has] : towerAbilities)
        EXPECT_TRUE(Any("towers", has)) << "no tower has " << name;

    // Where an ability works over an area or on a timer, the entry also asks for a radius or
    // cooldown above zero. A row with the flag set but an r of 0 would therefore not count as
    // having it.
    const std::pair<const char*, std::function<bool(P)>> unitAbilities[] = {
        {"a flyer that flies straight", [](P p) { return p.air && p.straight; }},
        {"haste", [](P p) { return p.haste_buff; }},         {"fire damage only", [](P p) { return p.fire_dmg_only; }},
        {"explosion", [](P p) { return p.explodeStr > 0 && p.explodeRadius > 0; }},
        {"tower debuff", [](P p) { return p.debufftower && p.r > 0; }},
        {"poison immunity", [](P p) { return p.poisonImmun; }}, {"regeneration", [](P p) { return p.regen; }},
        {"raising the dead", [](P p) { return p.raiseDead && p.r > 0; }},
        {"invisibility", [](P p) { return p.invisible && p.cooldown > 0; }},
        {"invisibility aura", [](P p) { return p.invisibleArea && p.r > 0; }},
        {"tower block", [](P p) { return p.blocktower && p.r > 0; }}, {"healing", [](P p) { return p.healer && p.r > 0; }},
        {"carrying", [](P p) { return p.carrier; }}, {"ice", [](P p) { return p.ice; }},
        {"stone", [](P p) { return p.stone; }}, {"a boss", [](P p) { return p.strength >= 5 && p.health >= 1000; }},
        {"a fast one", [](P p) { return p.speed >= 70; }}};
    for (const auto& [name, has] : unitAbilities)
        EXPECT_TRUE(Any("units", has)) << "no unit has " << name;
    // What the code spawns by id: the summoned, the carried and the raised.
    for (int fixed : {0, 11, 39})
        EXPECT_NE(mStore->findById(fixed), nullptr) << fixed;
    // A summoner's ammoid is read as the id of its portal row. The portal is checked for null
    // before its cooldown and speed are read, so a summoner with a dangling id is passed over and
    // the search goes on.
    EXPECT_TRUE(Any("units", [this](P p) {
        const zv::PZProto* portal = mStore->findById(p.ammoid);
        return p.summon && p.cooldown > 0 && portal && portal->cooldown > 0 && portal->speed > 0;
    })) << "no summoner with a portal row";
    for (int burning : {2001, 2002, 2003})
        EXPECT_NE(mStore->findById(burning), nullptr) << burning;

    // Five spells on the keys 0 to 4, one of them boosting the towers.
    zv::PZSpellSheet spells;
    // Together with the loop below, this rules out duplicate keys: five rows that answer to five
    // different keys leave none over.
    ASSERT_EQ(spells.rows().size(), 5u);
    for (int key = 0; key < 5; ++key)
    {
        SCOPED_TRACE(key);
        const zv::PZSpellInfo* row = spells.findByKey(key);
        ASSERT_NE(row, nullptr);
        const zv::PZProto* spell = mStore->findById(row->spellId);
        ASSERT_NE(spell, nullptr);
        // A spell's speed is its duration, and a spell with a duration of 0 is gone at its first
        // update.
        EXPECT_GT(spell->speed, 0.0f);
        EXPECT_GT(spell->cooldown, 0.0f);
    }
    ASSERT_NE(mStore->findById(3004), nullptr);
    EXPECT_TRUE(mStore->findById(3004)->boostTower);
}

TEST_F(ShippedDataTest, EveryEffectARowNamesIsInTheParticleFile)
{
    // The renderer has to exist before the sheets and the particle file are loaded, since both
    // bring in textures. This local is destroyed when the test body ends, before TearDown runs, so
    // what holds its textures is released at the end of the body.
    test::ImageApplication application;
    ASSERT_EQ(application.mStarted, LWResultEnum::Ok);
    LoadSheets();
    render::ParticleSystem* particles = render::ParticleSystem::Instance();
    particles->SetFolder("pz/fx/");
    particles->Load("fx2.ptc", application.GetRender());
    ASSERT_GT(particles->GetTemplateCount(), 0u);
    // An empty effect name means the row has no such effect and is allowed. Any other name must
    // yield an emitter, and the failure message gives the row and the name.
    for (const char* sheet : kSheets)
        for (const zv::PZProto* row : Rows(sheet))
            for (const std::string* effect : {&row->onFire, &row->onAmmo, &row->onHit})
                if (!effect->empty())
                {
                    EXPECT_TRUE(particles->CreateEmitter(*effect))
                        << "row " << row->id << " names '" << *effect << "'";
                }
    // The particle system is a singleton that outlives the application, so its atlases are let go
    // while the renderer still exists.
    particles->ReleaseAtlases();
    // The sheets' sprite sets hold textures of this application's renderer.
    zv::PZResources::Instance()->clear();
}

// The drawn pictures come from the drawing tool; without its run the
// sprite folders are not there to walk.
class ShippedPicturesTest : public ShippedDataTest
{
protected:
    // The skip returns before the base SetUp, so the directory is unchanged and mPrevious stays
    // empty for TearDown. Past that point the order matters: the base SetUp enters the data root
    // and clears the cache, then the folders are preloaded, and the sheets come last so that their
    // rows can pick up the preloaded sets.
    void SetUp() override
    {
        if (!std::filesystem::exists(LW_BINARY_DIR "/layoutgen.stamp"))
            GTEST_SKIP() << "the drawing tool has not drawn the data root";
        ShippedDataTest::SetUp();
        ASSERT_EQ(mApplication.mStarted, LWResultEnum::Ok);
        // As the battlefield preloads them, before it reads the sheets.
        for (const wchar_t* folder : {L"pz/units/t1units", L"pz/units/t2units", L"pz/units/t3units",
                                      L"pz/towers/artillery", L"pz/towers/dart", L"pz/towers/cannon",
                                      L"pz/towers/support", L"pz/data/ui_parts"})
            zv::PZResources::Instance()->loadSpriteSets(folder);
        LoadSheets();
    }

    // The state has frames, and its first frame an image.
    static void ExpectState(const zv::PZSpriteSet& set, const std::string& state, size_t count = 0)
    {
        const zv::PZSpriteSet::FrameList& frames = set.getFrames(state);
        if (count)
        {
            EXPECT_EQ(frames.size(), count) << "state '" << state << "'";
        }
        ASSERT_FALSE(frames.empty()) << "state '" << state << "'";
        EXPECT_TRUE(frames[0]->mImage) << "state '" << state << "'";
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the renderer is still
    // there when TearDown clears the cached sprite sets.
    test::ImageApplication mApplication;
};

TEST_F(ShippedPicturesTest, EveryRowsSpriteSetHoldsTheStatesItsRulesPlay)
{
    for (const zv::PZProto* unit : Rows("units"))
    {
        SCOPED_TRACE(unit->id);
        ASSERT_NE(unit->spriteSet, nullptr);
        // Compares pointers, not contents: a second copy of the same folder loaded for this row
        // would fail.
        EXPECT_EQ(zv::PZResources::Instance()->findSpriteSet(L"pz/" + std::wstring(unit->psd.begin(), unit->psd.end())),
                  unit->spriteSet)
            << "not the preloaded set";
        for (const char* state : {"walk", "death", "special"})
            ExpectState(*unit->spriteSet, state);
        // The state with the empty name carries a unit's pivot, so it only needs an entry and its
        // image is not asked for. For a rotating tower the same state holds the pictures
        // themselves.
        EXPECT_FALSE(unit->spriteSet->getFrames("").empty()) << "no pivot";
    }
    for (const zv::PZProto* tower : Rows("towers"))
    {
        SCOPED_TRACE(tower->id);
        ASSERT_NE(tower->spriteSet, nullptr);
        EXPECT_EQ(tower->spriteSet->getFrames("base_point").size(), 1u);
        // The two kinds of tower keep their pictures differently: a rotating one in the unnamed
        // state with 32 s_point entries, a fixed one in "idle" and "blast" with a single s_point.
        if (tower->rotating)
        {
            ExpectState(*tower->spriteSet, "", 128);
            EXPECT_EQ(tower->spriteSet->getFrames("s_point").size(), 32u);
        }
        else
        {
            ExpectState(*tower->spriteSet, "idle");
            ExpectState(*tower->spriteSet, "blast");
            EXPECT_EQ(tower->spriteSet->getFrames("s_point").size(), 1u);
        }
    }
    for (const zv::PZProto* ammo : Rows("ammo"))
    {
        SCOPED_TRACE(ammo->id);
        if (ammo->type == 4)
        {
            // A spell plays its set's own state three times over.
            ASSERT_NE(ammo->spriteSet, nullptr);
            ExpectState(*ammo->spriteSet, "");
        }
        else if (ammo->id == 2003)
        {
            ASSERT_NE(ammo->spriteSet, nullptr);
            ExpectState(*ammo->spriteSet, "shot");
        }
        else if (ammo->spriteSet)
        {
            EXPECT_TRUE(ammo->spriteSet->mImage) << "the bullet's picture";
        }
    }
}

TEST_F(ShippedPicturesTest, TheSetsAndPicturesTheCodeNamesAreThere)
{
    zv::PZResources* resources = zv::PZResources::Instance();
    // Animations opened by path.
    for (const auto& [path, state] : std::vector<std::pair<const wchar_t*, const char*>>{
             {L"pz/crystall", ""}, {L"pz/spell_cast", ""}, {L"pz/tower3_1b", "fire"}, {L"pz/disabletower", ""},
             {L"pz/tower_debuff", ""}, {L"pz/mob_dot", ""}, {L"pz/mob_heal", ""}, {L"pz/enemy_spot", ""}})
    {
        SCOPED_TRACE(testing::Message() << std::wstring(path));
        // The same folder is opened twice, through the shared resources and as a separate set,
        // because the state must be found both ways.
        ExpectState(*resources->getSpriteSet(path), state);
        ExpectState(zv::PZSpriteSet(path), state); // the folder of its own
    }

    // Pictures by name, in the preloaded sets and in the sets of their own.
    std::vector<std::string> icons = {
        "ui/immune", "ui/money", "ui/brush", "ui/power_buff", "ui/bar", "ui/radius", "ui/l1", "ui/l2", "ui/l3",
        "ui/sell", "ui/buy", "ui/context_gem", "ui/context_money", "ui/lvl2", "ui/lvl3", "ui/wave_hint",
        "ui/radius_unboost", "ui/radius_boost", "ui/power_unboost", "ui/power_boost", "ui/acid_01", "ui/beam_01",
        "ui/aoe_01", "ui/burn_01", "ui/dazed_01", "ui/hammer_01", "ui/money_01", "ui/portal_01", "ui/wing_01",
        "ui/might_01", "ui/might_02", "ui/showinvisible_01"};
    // Adds "ui/tower_01" to "ui/tower_12", with the zero written only below 10. This has to come
    // before the table below, which copies the list.
    for (int i = 1; i <= 12; ++i)
        icons.push_back((i < 10 ? "ui/tower_0" : "ui/tower_") + std::to_string(i));
    zv::PZSpriteSet ownUi(L"pz/ui");
    zv::PZSpriteSet ownShadows(L"pz/shadows");
    // The same names are looked up in the preloaded sets and in sets built straight from their
    // folders. The table points at the two local sets, so they must outlive it.
    const std::pair<zv::PZSpriteSet*, std::vector<std::string>> named[] = {
        {resources->findSpriteSet(L"pz/ui"), icons},
        {&ownUi, icons},
        {resources->findSpriteSet(L"pz/spots"), {"spots/s", "spots/g", "spots/p"}},
        {resources->findSpriteSet(L"pz/shadows"), {"shadows/money_shadow"}},
        {&ownShadows, {"shadows/money_shadow"}}};
    for (const auto& [set, names] : named)
    {
        // findSpriteSet gives null for a set that was not preloaded. That ends the test here,
        // before the set is used.
        ASSERT_NE(set, nullptr);
        for (const std::string& name : names)
        {
            SCOPED_TRACE(testing::Message() << std::wstring(set->mPath) << " " << name);
            const zv::PZFrameEntry* frame = set->getFrame(name, L"");
            ASSERT_NE(frame, nullptr);
            EXPECT_TRUE(frame->mImage);
        }
    }
    for (const wchar_t* shadow : {L"pz/data/ui_parts/shadows/wywern_shadow", L"pz/data/ui_parts/shadows/dragon_shadow"})
        EXPECT_TRUE(mApplication.LoadImage(shadow, nullptr)) << std::wstring(shadow);

    // Two pictures of one size per spell button.
    zv::PZSpellSheet spells;
    for (const auto& row : spells.rows())
    {
        SCOPED_TRACE(row->key);
        // Both pictures must exist before their sizes are read, so these two are ASSERTs. A
        // missing one ends the test, and the remaining spells are not looked at.
        ASSERT_TRUE(row->image1);
        ASSERT_TRUE(row->image2);
        EXPECT_EQ(row->image1->GetWidth(), row->image2->GetWidth());
        EXPECT_EQ(row->image1->GetHeight(), row->image2->GetHeight());
    }
}
}
