// The game's particle file as the build writes it: the same bytes every run,
// a file the library accepts, the effects the game plays by name, and an
// atlas the image loader decodes.

#include "Core/Base/Stream.h"
#include "Core/Render/ImageData.h"
#include "Core/Render/ImageLoader.h"
#include "Platform/Magic/PtcFormat.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

namespace
{
const std::string kTool = std::string(LW_BINARY_DIR) + "/ParticleGen";

// Walks the folder tree depth first and adds the emitter names of every level to one set. Names
// lose their folder path, and a name found in two folders is kept once, so count later gives 0 or
// 1.
void CollectNames(const magic::Folder& folder, std::set<std::string>& names)
{
    for (const magic::Folder& sub : folder.folders)
        CollectNames(sub, names);
    for (const magic::EmitterDef& e : folder.emitters)
        names.insert(e.name);
}

// Runs the tool twice before each test, into the folders one and two of a fresh temporary folder.
// A failed assertion in SetUp ends it there and the test body does not run, so the tests can rely
// on both runs having succeeded.
class ParticleGenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kTool))
            GTEST_SKIP() << "ParticleGen is not built";
        ASSERT_EQ(0, std::system((kTool + " " + mFolder / "one").c_str()));
        ASSERT_EQ(0, std::system((kTool + " " + mFolder / "two").c_str()));
    }
    ::test::TempFolder mFolder;
};

TEST_F(ParticleGenTest, SameBytesEveryRun)
{
    for (const char* name : {"fx2.ptc", "fx2_atlas.png"})
    {
        const std::string one = mFolder.Read(std::string("one/") + name);
        EXPECT_FALSE(one.empty()) << name;
        EXPECT_EQ(one, mFolder.Read(std::string("two/") + name)) << name;
    }
}

TEST_F(ParticleGenTest, HoldsTheGamesEffectsAndItsAtlas)
{
    const std::string bytes = mFolder.Read("one/fx2.ptc");
    magic::PtcFile file;
    std::string error;
    // A rejected file ends the test here, since the checks below read what ReadPtc filled in.
    ASSERT_TRUE(magic::ReadPtc(bytes.data(), bytes.size(), file, error)) << error;
    std::set<std::string> names;
    CollectNames(file.root, names);
    for (const char* name : {"fire", "smoke", "sparks", "aura", "active", "active_btn", "active_lvl", "build",
                             "upgrade", "damage_h", "mg_00", "t_line", "hammer", "fog_01", "blik_1", "blik_2",
                             "blik_4", "blik_6", "portal_1", "blow_bub", "spell_meteor", "spell_poison",
                             "spell_roots", "spell_drum", "spell_storm"})
        EXPECT_EQ(1u, names.count(name)) << name;

    // This is an ASSERT because atlases[0] is read next.
    ASSERT_EQ(1u, file.atlases.size());
    EXPECT_EQ("fx2_atlas.png", file.atlases[0].fileName);
    const std::string png = mFolder.Read("one/fx2_atlas.png");
    // The picture is decoded from memory without a file name, so Load is given the extension
    // separately.
    base::MemoryStream stream(png.data(), unsigned(png.size()));
    std::unique_ptr<render::ImageData> image = render::ImageLoader::Instance()->Load(stream, L".png", nullptr);
    ASSERT_TRUE(image);
    // The size the particle file records must agree with the picture itself.
    EXPECT_EQ(int(file.atlases[0].width), image->mWidth);
    EXPECT_EQ(int(file.atlases[0].height), image->mHeight);
}
}
