#include "Game/Map/BattleDrawList.h"

#include "Core/Render/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::unique_ptr<zv::PZFrameEntry> entry(const std::wstring& name, float depth)
{
    auto frame = std::make_unique<zv::PZFrameEntry>();
    frame->mName = name;
    frame->mDepth = depth;
    return frame;
}

std::vector<std::wstring> names(const zv::BattleDrawList& list)
{
    std::vector<std::wstring> out;
    for (const auto& frame : list.entries())
        out.push_back(frame->mName);
    return out;
}

// A level picture of two layers, a '^' layer, a spot with a tower on it
// (hidden), a free spot and a boost icon; units handed over as the towers
// (first) and the enemies (after them) hand them.
struct BattleDrawListTest : ::testing::Test
{
    BattleDrawListTest()
    {
        for (const auto& [name, depth] : std::vector<std::pair<std::wstring, float>>{
                 {L"ground", 768.0f}, {L"trees", 500.0f}, {L"^bridge", 400.0f}, {L"#1", 320.0f}, {L"#2", 330.0f},
                 {L"##", 350.0f}})
            scenery.push_back(entry(name, depth));
        scenery[3]->mVisible = false;
        for (const auto& frame : scenery)
            picture.push_back(frame.get());

        zv::PZDrawLists& units = list.units();
        units.groundSprites.push_back(entry(L"tower", 300.0f));
        units.groundSprites.push_back(entry(L"walker", 300.0f));
        units.groundSprites.push_back(entry(L"walkerAbove", 200.0f));
        units.groundShadows.push_back(entry(L"walkerShadow", 305.0f));
        units.flyingSprites.push_back(entry(L"flyerLow", 250.0f));
        units.flyingSprites.push_back(entry(L"flyerHigh", 100.0f));
        units.flyingShadows.push_back(entry(L"flyerShadow", 115.0f));
        list.stamp(entry(L"corpseLow", 260.0f));
        list.stamp(entry(L"corpseHigh", 210.0f));
    }

    std::vector<std::unique_ptr<zv::PZFrameEntry>> scenery;
    std::vector<zv::PZFrameEntry*> picture;
    zv::BattleDrawList list;
};

TEST_F(BattleDrawListTest, AssemblesPictureUnitsAndFlyersInDrawingOrder)
{
    list.assemble(picture);

    // Picture under everything (last layer first, the hidden spot left
    // out), stamps by depth, walker shadows, walkers by depth with towers
    // before enemies at equal depth, '^' layers and boost icons over the
    // walkers, then the flyers over those.
    const std::vector<std::wstring> expected = {L"#2",        L"trees",        L"ground",      L"corpseHigh",
                                                L"corpseLow", L"walkerShadow", L"walkerAbove", L"tower",
                                                L"walker",    L"^bridge",      L"##",          L"flyerShadow",
                                                L"flyerHigh", L"flyerLow"};
    EXPECT_EQ(names(list), expected);
    EXPECT_TRUE(list.units().groundSprites.empty());
    EXPECT_TRUE(list.units().flyingSprites.empty());
}

TEST_F(BattleDrawListTest, TheRouteOverlayLiesRightOverThePictureUnderEverythingElse)
{
    list.assemble(picture);
    list.insertOverGround(entry(L"routes", 0.0f));
    const std::vector<std::wstring> drawn = names(list);
    ASSERT_EQ(drawn.size(), 15u);
    EXPECT_EQ(drawn[2], L"ground");
    EXPECT_EQ(drawn[3], L"routes");
    EXPECT_EQ(drawn[4], L"corpseHigh");
}

TEST_F(BattleDrawListTest, PicturePlacedAtItsRectangleAndNeverOwnsImages)
{
    scenery[0]->mRect = {10.0f, 20.0f, 100.0f, 40.0f};
    scenery[0]->ownImage(std::make_unique<render::Image>()); // the copy must not delete it
    list.assemble(picture);

    const zv::PZFrameEntry* ground = list.entries()[2].get();
    ASSERT_EQ(ground->mName, L"ground");
    EXPECT_FALSE(ground->ownsImage());
    EXPECT_EQ(ground->mImage, scenery[0]->mImage);
    const math::Transform2D& placed = ground->mTransform;
    EXPECT_FLOAT_EQ(placed.GetPreTranslation().x + placed.GetPostTranslation().x, 60.0f);
    EXPECT_FLOAT_EQ(placed.GetPreTranslation().y + placed.GetPostTranslation().y, 40.0f);

    list.clear();
    EXPECT_TRUE(list.entries().empty());
}
}
