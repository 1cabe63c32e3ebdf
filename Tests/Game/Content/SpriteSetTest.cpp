#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/Image.h"
#include "Game/Content/LayoutFolder.h"
#include "Game/Content/PZAnimation.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Content/PZResources.h"
#include "Game/Content/PZSpriteSet.h"
#include "Tests/Support/SpriteFixture.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>

namespace
{
class SpriteSetTest : public test::SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        // A set of its own: four unnamed frames, walk, an anchor, and
        // pictures in folders that are no state.
        test::WriteLayout(mFolder, "pz/imp",
                          {{"walk/00"}, {"walk/01"}, {"walk/02"}, {"s_point/00", 12, 7, 1, 1},
                           {"00", 0, 0, 10, 10}, {"01", 0, 0, 10, 10}, {"02", 0, 0, 10, 10}, {"03", 0, 0, 30, 40},
                           {"ui/immune", 3, 4, 6, 6}, {"other/deep/x"}});
        // A shared folder: one set per top-level sub-folder.
        test::WriteLayout(mFolder, "pz/shared",
                          {{"goblin/walk/00"}, {"goblin/death/00"}, {"goblin/00"}, {"ui/money", 5, 6, 8, 8},
                           {"ui/brush"}});
        // A single picture for image-only rows.
        test::WriteLayout(mFolder, "pz/plain", {{"a"}, {"b"}});
    }
};

TEST_F(SpriteSetTest, StatesComeFromTheLayoutInListOrderAndOtherPicturesByFullName)
{
    zv::PZSpriteSet* set = zv::PZResources::Instance()->getSpriteSet(L"pz/imp");
    ASSERT_TRUE(set->mLayoutFolder);
    // Every state of the list has its entry, empty or not.
    EXPECT_EQ(set->mStates.size(), zv::PZSpriteSet::stateNames().size());
    EXPECT_EQ(set->getFrames("death").size(), 0u);
    ASSERT_EQ(set->getFrames("walk").size(), 3u);
    EXPECT_EQ(set->getFrames("walk")[1]->mName, L"walk/01");
    ASSERT_EQ(set->getFrames("").size(), 4u);
    EXPECT_EQ(set->getFrames("")[3]->mName, L"03");
    EXPECT_TRUE(set->getFrames("")[3]->mImage);
    EXPECT_TRUE(set->getFrames("")[3]->ownsImage());

    EXPECT_EQ(set->getFrame("walk", L"walk/02"), set->getFrames("walk")[2].get());
    EXPECT_EQ(set->getFrame("walk", L"walk/09"), nullptr);
    EXPECT_EQ(set->getFrame("other", L"deep/x")->mName, L"other/deep/x");

    // A name outside the state list is a picture's full name, loaded once.
    zv::PZFrameEntry* immune = zv::PZResources::Instance()->getFrame(L"pz/imp", "ui/immune", L"");
    ASSERT_NE(immune, nullptr);
    EXPECT_TRUE(immune->mImage);
    EXPECT_EQ(immune->mRect.x, 3.0f);
    EXPECT_EQ(set->getFrame("ui", L"immune"), immune);
    EXPECT_EQ(set->getFrame("ui/none", L""), nullptr);
    EXPECT_EQ(zv::PZResources::Instance()->getFrame(L"pz/unknown", "ui/immune", L""), nullptr);

    const math::Point2 extent = zv::getSpriteSetExtent(*set);
    EXPECT_EQ(extent.x, 30.0f);
    EXPECT_EQ(extent.y, 40.0f);
    EXPECT_EQ(zv::PZResources::Instance()->getSpriteSet(L"pz/imp"), set);
}

TEST_F(SpriteSetTest, ASharedFolderGivesOneSetPerSubFolder)
{
    zv::PZResources* resources = zv::PZResources::Instance();
    resources->loadSpriteSets(L"pz/shared");
    resources->loadSpriteSets(L"pz/missing");
    ASSERT_EQ(resources->sets().size(), 2u);
    zv::PZSpriteSet* goblin = resources->findSpriteSet(L"pz/goblin");
    ASSERT_NE(goblin, nullptr);
    EXPECT_EQ(goblin->mImagePath, L"pz/goblin");
    EXPECT_FALSE(goblin->mLayoutFolder);
    EXPECT_EQ(goblin->getFrames("walk").size(), 1u);
    EXPECT_EQ(goblin->getFrames("death").size(), 1u);
    ASSERT_EQ(goblin->getFrames("").size(), 1u);
    EXPECT_EQ(goblin->getFrames("")[0]->mName, L"goblin/00");

    // The pictures of "ui" lie in its own state, under their full names.
    zv::PZFrameEntry* money = resources->getFrame(L"pz/ui", "ui/money", L"");
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->mRect.y, 6.0f);
    EXPECT_EQ(resources->getFrame(L"pz/ui", "", L"ui/brush"),
              resources->findSpriteSet(L"pz/ui")->getFrames("")[1].get());
    // A second load appends again; the first set of a path wins.
    resources->loadSpriteSets(L"pz/shared");
    EXPECT_EQ(resources->sets().size(), 4u);
    EXPECT_EQ(resources->findSpriteSet(L"pz/goblin"), goblin);
}

TEST_F(SpriteSetTest, RowsShareASetOnlyWhenEveryPathTheyNameMatches)
{
    zv::PZResources* resources = zv::PZResources::Instance();
    resources->loadSpriteSets(L"pz/shared");
    tinyxml2::XMLDocument document;
    const auto row = [&](const char* psd, const char* img) {
        tinyxml2::XMLElement* element = document.NewElement("unit");
        element->SetAttribute("id", 7);
        if (psd)
            element->SetAttribute("psd", psd);
        if (img)
            element->SetAttribute("img", img);
        return resources->getSpriteSetFromXML(*element);
    };

    EXPECT_EQ(row(nullptr, nullptr), nullptr);
    EXPECT_EQ(row("", ""), nullptr);
    // A layout path finds the set a shared folder made.
    EXPECT_EQ(row("goblin", nullptr), resources->findSpriteSet(L"pz/goblin"));
    // Image-only rows: each picture its own set, reused for the same picture.
    zv::PZSpriteSet* a = row(nullptr, "plain/a.png");
    zv::PZSpriteSet* b = row(nullptr, "plain/b.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->mImage);
    EXPECT_EQ(a->mId, 7);
    EXPECT_EQ(a->mPath, L"pz/");
    EXPECT_EQ(row(nullptr, "plain/a.png"), a);
    // Both paths must match: the same layout with another picture is another set.
    zv::PZSpriteSet* imp = row("imp", "plain/a.png");
    EXPECT_NE(imp, a);
    EXPECT_EQ(imp->getFrames("walk").size(), 3u);
    EXPECT_EQ(row("imp", "plain/a.png"), imp);
    EXPECT_NE(row("imp", "plain/b.png"), imp);
}

TEST_F(SpriteSetTest, TheFrameFollowsTheElapsedTimeAndTheOwnStateWraps)
{
    zv::PZAnimation animation(L"pz/imp", "");
    const auto& frames = animation.mSpriteSet->getFrames("");
    ASSERT_EQ(animation.getFrameCount(), 4);
    struct Case
    {
        float elapsed;
        size_t frame;
    };
    // 4 frames at 30 per second: floor(30 * t) mod 4.
    for (const Case& c : {Case{0.0f, 0}, Case{0.034f, 1}, Case{0.07f, 2}, Case{0.1f, 3}, Case{0.14f, 0},
                          Case{0.2f, 2}})
    {
        SCOPED_TRACE(c.elapsed);
        animation.mElapsed = c.elapsed;
        EXPECT_EQ(animation.placeCurrentFrame(0, 0, 0), frames[c.frame].get());
    }
    animation.mElapsed = 0.0f;
    animation.update(0.125f);
    EXPECT_FLOAT_EQ(animation.mElapsed, 0.125f);
    animation.update(0.01f); // past 4 / 30
    EXPECT_EQ(animation.mElapsed, 0.0f);

    // Another state plays its own frames but wraps with the own state.
    zv::PZAnimation walk(L"pz/imp", "walk");
    walk.mElapsed = 0.07f;
    EXPECT_EQ(walk.placeCurrentFrame(0, 0, 0), walk.mSpriteSet->getFrames("walk")[2].get());

    // A set without frames in its own state never advances and shows nothing.
    zv::PZAnimation empty(L"pz/shared", "");
    empty.update(0.5f);
    EXPECT_EQ(empty.mElapsed, 0.0f);
    EXPECT_EQ(empty.placeCurrentFrame(0, 0, 0), nullptr);
    zv::PZAnimation missing(L"pz/imp", "death");
    EXPECT_EQ(missing.placeCurrentFrame(0, 0, 0), nullptr);
}

TEST_F(SpriteSetTest, AnchorIsTheFirstSPointOrTheDefault)
{
    EXPECT_EQ(zv::PZAnimation(L"pz/imp", "").mAnchor, (math::Point2{12.0f, 7.0f}));
    EXPECT_EQ(zv::PZAnimation(L"pz/shared", "").mAnchor, (math::Point2{50.0f, 30.0f}));
    EXPECT_EQ(zv::PZAnimation(L"pz/nowhere", "").mFps, 30.0f);
}

TEST_F(SpriteSetTest, PlacementPutsTheAnchorOnThePointAndTurnsAboutTheFrameCentre)
{
    // Frame 3 of the own state: 30 x 40 at (0, 0); anchor (12, 7).
    zv::PZAnimation animation(L"pz/imp", "");
    animation.mElapsed = 0.1f;
    struct Case
    {
        float angle;
        math::Point2 corner;  // where the frame's top-left corner goes
        math::Point2 centre;  // where its centre goes
    };
    // Unturned, the frame's layout position relative to the anchor lands
    // at (200, 100): the corner at (188, 93), the centre 15, 20 further.
    // Turned by 90 degrees (clockwise on the canvas) about the centre, the
    // corner goes from up-left of the centre to up-right of it.
    for (const Case& c : {Case{0.0f, {188.0f, 93.0f}, {203.0f, 113.0f}},
                          Case{90.0f, {223.0f, 98.0f}, {203.0f, 113.0f}}})
    {
        SCOPED_TRACE(c.angle);
        zv::PZFrameEntry* frame = animation.placeCurrentFrame(200.0f, 100.0f, c.angle);
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->mRect.width, 30.0f);
        const math::Matrix3& m = frame->mTransform.GetMatrix();
        const math::Point2 corner = m.TransformPoint({-15.0f, -20.0f});
        const math::Point2 centre = m.TransformPoint({0.0f, 0.0f});
        EXPECT_NEAR(corner.x, c.corner.x, 1e-3f);
        EXPECT_NEAR(corner.y, c.corner.y, 1e-3f);
        EXPECT_NEAR(centre.x, c.centre.x, 1e-3f);
        EXPECT_NEAR(centre.y, c.centre.y, 1e-3f);
    }
}

TEST_F(SpriteSetTest, SinglePicturesOfAFolderLoadAndPlace)
{
    std::unique_ptr<file::ImageContainer> folder(file::FileManager::Instance()->OpenImageContainer(L"pz/imp"));
    ASSERT_TRUE(folder);
    std::unique_ptr<zv::PZFrameEntry> entry = zv::createFrameEntry(*folder, L"03");
    EXPECT_TRUE(entry->ownsImage());
    ASSERT_TRUE(entry->mImage);
    EXPECT_EQ(entry->mImage->GetHeight(), 40);
    EXPECT_EQ(entry->mLayerOrder, 7);
    EXPECT_EQ(entry->mRect.width, 30.0f);
    EXPECT_EQ(zv::findFolderLayer(*folder, L"ui/immune")->mRect.y, 4.0f);
    EXPECT_EQ(zv::findFolderLayer(*folder, L"none"), nullptr);
    EXPECT_EQ(zv::createFrameEntry(*folder, L"none")->mImage, nullptr);

    layer::Layer parent;
    auto* picture = new layer::ImageLayer;
    parent.AddChild(picture);
    zv::placeFolderImage(*picture, *folder, L"ui/immune", {1.0f, 1.0f});
    EXPECT_EQ(picture->GetPosition(), (math::Point3{2.0f, 3.0f, 0.0f}));
    ASSERT_TRUE(picture->GetImage());
    EXPECT_EQ(picture->GetImage()->GetWidth(), 6);
    zv::detachLayer(picture);
    zv::detachLayer(picture);
    zv::detachLayer(nullptr);
    EXPECT_TRUE(parent.GetChildren().empty());
    EXPECT_EQ(picture->GetParent(), nullptr);
    delete picture;
}
}
