/*
 * Checks loading of animations and mesh libraries from real files, and playback of a loaded layer
 * onto a target layer. The fixture builds small animation, library and image files in a temporary
 * folder and loads them by relative name through the resource manager. The tests then compare the
 * parsed records, the meshes and textures they resolve to, and the values a layer takes at chosen
 * times. They also check that the resource maps are empty once handles are gone, so the scope of
 * each handle is part of the test.
 */
#include "Tests/Support/AnimFiles.h"

#include "Core/Animation/AnimData.h"
#include "Core/Animation/LayerAnim.h"
#include "Core/Animation/MeshLibrary.h"
#include "Core/App/RenderInitParam.h"
#include "Core/Base/Stream.h"
#include "Core/Layer/Layer.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Resource/ResourceManager.h"
#include "Tests/Support/ImageFiles.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestRender.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using animation::AnimData;
using animation::AnimLayer;
using animtest::LayerSpec;
using animtest::Ramp;
using animation::MeshLibrary;

// A layer that shows whether its placement was marked changed.
class Probe : public layer::Layer
{
public:
    // Reading clears the mark, so each call tells only of changes since the one before.
    bool TakeTransformChanged()
    {
        const bool changed = mTransformChanged;
        mTransformChanged = false;
        return changed;
    }
};

class AnimDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first, as the tests load files by names relative to this folder. If the render
        // fails to start, the fatal assertion keeps the test body from running.
        mFolder.WorkIn();
        ASSERT_EQ(::test::StartRender(mRender, 32, 32), LWResultEnum::Ok);
        ::test::LogCapture::Clear();
    }

    // Gets and loads an animation the way its users do.
    LWResultEnum Load(const std::wstring& name, resource::ResourcePtr& handle)
    {
        // The handle goes back to the caller, who decides how long the animation lives. The render
        // is set before loading, and an absent animation gives the same Error as a failed load.
        handle = resource::ResourceManager::Instance()->Get<AnimData>(name);
        AnimData* data = handle.As<AnimData>();
        if (!data)
            return LWResultEnum::Error;
        data->SetRender(&mRender);
        return data->Load();
    }

    // A single opaque white pixel is enough, as the tests look only at whether textures exist and
    // are shared.
    void WriteImage(const std::string& name) { mFolder.Write(name, ::test::EncodePng(1, 1, {0xFFFFFFFFu})); }

    // Vertices 0-1 belong to "frame", 2-3 to "knob"; "frame" and "edge"
    // share one texture.
    void WriteLibrary(const std::string& folder, uint32_t version = 2012, bool withImages = true)
    {
        // The numbers after each mesh's two names are first vertex, vertex count, first index and
        // index count. So "knob" uses indices 2 and 3 of the list, and "edge" the last one alone.
        // The backslash in a texture name becomes a subfolder of images.
        mFolder.Write(folder + "ui.lib",
                      animtest::LibFile({0, 1, 2, 3, 3}, {{0, 0, 0, 0, 0.25f}, {2, 3, 4, 1, 1}, {5, 5, 5, 0, 0},
                                                          {6, 7, 8, 1, 0.5f}},
                                        {{"frame", "panel", 0, 2, 0, 2},
                                         {"knob", "misc\\knob", 2, 2, 2, 2},
                                         {"edge", "panel", 2, 2, 4, 1}},
                                        version));
        // Leaves the library naming textures that have no file, for the failure test.
        if (!withImages)
            return;
        WriteImage(folder + "images/panel.png");
        WriteImage(folder + "images/misc/knob.png");
    }

    static LayerSpec MeshLayer(const std::string& library, const std::string& mesh)
    {
        LayerSpec layer;
        layer.library = library;
        layer.mesh = mesh;
        return layer;
    }

    ::test::TempFolder mFolder;
    // Declared after the folder, so it is destroyed before the folder is.
    render::RenderDX9 mRender;
};

TEST_F(AnimDataTest, LoadsThroughTheResourceManagerAndPlaysIntoALayer)
{
    LayerSpec spec;
    // The file counts parents from 1, so this 3 reads back as index 2 below.
    spec.parent = 3;
    // x, y; heading turns about y, pitch about x, bank about z; scale x, y;
    // dissolve.
    spec.motion[0] = Ramp(0, 100);
    spec.motion[1] = animtest::Constant(50);
    spec.motion[3] = Ramp(0, 1);
    spec.motion[4] = animtest::Constant(0.5f);
    spec.motion[5] = animtest::Constant(0.25f);
    spec.motion[6] = Ramp(0.5f, 1);
    spec.motion[7] = Ramp(0.5f, 1);
    spec.motion[9] = Ramp(1.4f, 0.3f);
    spec.withColor = true;
    // 2 and -1 lie outside the colour range on purpose, to show that they are clamped to 1 and 0.
    // The fourth curve is the tint amount.
    spec.color[0] = animtest::Constant(2);
    spec.color[1] = animtest::Constant(0.5f);
    spec.color[2] = animtest::Constant(-1);
    spec.color[3] = Ramp(0, 0.5f);
    mFolder.Write("anims/show.anim", animtest::AnimFile(0.0f, 0.5f, {spec}));

    resource::ResourcePtr handle;
    ASSERT_EQ(Load(L"anims/show.anim", handle), LWResultEnum::Ok);
    const AnimData& data = *handle.As<AnimData>();
    EXPECT_EQ(data.GetAnimName(), "test animation");
    EXPECT_EQ(data.GetStartTime(), 0.0f);
    EXPECT_EQ(data.GetEndTime(), 0.5f);
    ASSERT_EQ(data.GetLayers().size(), 1u);
    const AnimLayer& record = *data.GetLayers()[0];
    EXPECT_EQ(record.name, "dialog");
    EXPECT_TRUE(record.hasParent);
    EXPECT_EQ(record.parent, 2u);
    EXPECT_TRUE(record.flagA);
    EXPECT_FALSE(record.flagB); // only 1 sets a flag
    EXPECT_EQ(record.resolvedMesh, nullptr);
    EXPECT_TRUE(data.GetLibraries().empty()); // "screen_res" needs none

    Probe target;
    animation::LayerAnim anim(&target, &record);
    anim.SetTime(0.0f);
    EXPECT_FLOAT_EQ(target.GetAlpha(), 0.0f); // dissolve 1.4 clamps to 1
    // Drops the mark left by the first pose, so the next check sees only the move to 0.5.
    target.TakeTransformChanged();

    anim.SetTime(0.5f);
    EXPECT_TRUE(target.TakeTransformChanged());
    // A ramp runs from its first to its second value between times 0 and 1, so 0 to 100 stands at
    // 50 here.
    EXPECT_FLOAT_EQ(target.GetPosition().x, 50.0f);
    EXPECT_FLOAT_EQ(target.GetPosition().y, 50.0f);
    EXPECT_FLOAT_EQ(target.GetRotation().x, 0.5f);
    EXPECT_FLOAT_EQ(target.GetRotation().y, 0.5f);
    EXPECT_FLOAT_EQ(target.GetRotation().z, 0.25f);
    // Halfway from 0.5 to 1. The z scale has no curve in this test and stays 1.
    EXPECT_FLOAT_EQ(target.GetScale().x, 0.75f);
    EXPECT_FLOAT_EQ(target.GetScale().z, 1.0f);
    // Dissolve is halfway from 1.4 to 0.3, which is 0.85. The clamp follows the interpolation;
    // clamping the first key to 1 would give 0.65 instead.
    EXPECT_NEAR(target.GetAlpha(), 1.0f - 0.85f, 1e-5f);
    EXPECT_FLOAT_EQ(target.GetColor().r, 1.0f);
    EXPECT_FLOAT_EQ(target.GetColor().g, 0.5f);
    EXPECT_FLOAT_EQ(target.GetColor().b, 0.0f);
    EXPECT_FLOAT_EQ(target.GetTintAmount(), 0.25f);

    // The same pose again changes nothing.
    anim.SetTime(0.5f);
    EXPECT_FALSE(target.TakeTransformChanged());

    // Past the end time of 0.5 the curves still play on: dissolve reaches 0.3, so alpha is 0.7.
    anim.SetTime(1.0f);
    EXPECT_NEAR(target.GetAlpha(), 0.7f, 1e-5f);
}

TEST_F(AnimDataTest, ResolvesMeshesAndLoadsEachTextureOnce)
{
    WriteLibrary("anims/");
    mFolder.Write("anims/menu.anim", animtest::AnimFile(0, 1, {MeshLayer("ui", "frame"), MeshLayer("ui", "knob"),
                                                               MeshLayer("ui", "null")}));
    {
        // The inner block ends this handle's life before the maps are checked for being empty.
        resource::ResourcePtr handle;
        ASSERT_EQ(Load(L"anims/menu.anim", handle), LWResultEnum::Ok);
        const AnimData& data = *handle.As<AnimData>();
        ASSERT_EQ(data.GetLibraries().count("ui"), 1u);
        const MeshLibrary& library = *data.GetLibraries().at("ui").As<MeshLibrary>();
        // The layer says just "ui"; the library is looked for beside the animation file, with the
        // extension added.
        EXPECT_EQ(library.GetName(), L"anims/ui.lib");
        // Three meshes but two textures, since "frame" and "edge" name the same one.
        EXPECT_EQ(library.GetTextures().size(), 2u);

        const animation::LibraryMesh* frame = data.GetLayers()[0]->resolvedMesh;
        const animation::LibraryMesh* knob = data.GetLayers()[1]->resolvedMesh;
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(knob, nullptr);
        // The mesh name "null" stands for no mesh and does not make the load fail.
        EXPECT_EQ(data.GetLayers()[2]->resolvedMesh, nullptr);
        EXPECT_EQ(frame->name, "frame");
        EXPECT_EQ(knob->textureName, L"misc\\knob");
        EXPECT_NE(knob->texture, nullptr);
        EXPECT_EQ(library.FindMesh("edge")->texture, frame->texture);
        // Mesh names are matched by case.
        EXPECT_EQ(library.FindMesh("Frame"), nullptr);

        // The file holds 0.25; v is flipped on loading to 1 - 0.25. The w and diffuse values are
        // filled in, as the vertex data written above has neither.
        EXPECT_FLOAT_EQ(frame->vertices[0].v, 0.75f);
        EXPECT_FLOAT_EQ(frame->vertices[0].w, 1.0f);
        EXPECT_EQ(frame->vertices[0].diffuse, 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ(knob->vertices[1].x, 6.0f); // vertex 3 of the library
        EXPECT_EQ(frame->box.min, (math::Point3{0, 0, 0}));
        // Each box spans its own mesh's vertices only: "frame" has (0, 0, 0) and (2, 3, 4).
        EXPECT_EQ(frame->box.max, (math::Point3{2, 3, 4}));
        EXPECT_EQ(knob->box.min, (math::Point3{5, 5, 5}));
        // Indices count from the mesh's first vertex.
        EXPECT_EQ(knob->indexCount, 2u);
        // The file's indices 2 and 3, less the mesh's first vertex 2, give 0 and 1.
        EXPECT_EQ(knob->indices[0], 0u);
        EXPECT_EQ(knob->indices[1], 1u);
    }
    // The last handle of the animation takes its library with it.
    EXPECT_TRUE(resource::ResourceManager::Instance()->GetMap<MeshLibrary>().empty());
    EXPECT_TRUE(resource::ResourceManager::Instance()->GetMap<AnimData>().empty());
}

TEST_F(AnimDataTest, LoadFailures)
{
    struct Case
    {
        const char* what;
        LayerSpec layer;
        uint32_t version;
        bool withImages;
    };
    // Each case breaks one thing. The last uses version 2011, which the reader accepts, so the
    // missing images are what fails it.
    const std::vector<Case> cases = {
        {"mesh missing from its library", MeshLayer("ui", "lid"), 2012, true},
        {"library file missing", MeshLayer("other", "frame"), 2012, true},
        {"library of an unknown version", MeshLayer("ui", "frame"), 2013, true},
        {"texture image missing", MeshLayer("ui", "frame"), 2011, false},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        // A folder of its own gives every case new resource names, so no case meets files or
        // resources of another.
        const std::string folder = "case" + std::to_string(i) + "/";
        mFolder.Write(folder + "a.anim", animtest::AnimFile(0, 1, {c.layer}));
        WriteLibrary(folder, c.version, c.withImages);
        resource::ResourcePtr handle;
        // Widening character by character is enough because the folder name is plain ASCII.
        const std::wstring name(folder.begin(), folder.end());
        EXPECT_EQ(Load(name + L"a.anim", handle), LWResultEnum::Error) << c.what;
        // The handle still points at the animation after a failed load, but no half-read layers
        // may remain in it.
        EXPECT_FALSE(handle->IsLoaded()) << c.what;
        EXPECT_TRUE(handle.As<AnimData>()->GetLayers().empty()) << c.what;
    }
    // The handles ended with their loop rounds, so a library left here would have been kept alive
    // by a failed load.
    EXPECT_TRUE(resource::ResourceManager::Instance()->GetMap<MeshLibrary>().empty());
    resource::ResourcePtr missing;
    EXPECT_EQ(Load(L"anims/none.anim", missing), LWResultEnum::Error);
}
}
