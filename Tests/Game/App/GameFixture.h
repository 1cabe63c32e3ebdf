#pragma once

// The game's application without a device: a fake renderer whose mode
// switch can fail, an input object, an uncreated window and a frame
// manager, over a temporary data root and per-user folder.

#include "Core/File/FileManager.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Core/Input/Win32/InputWin32.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/GameWindow.h"
#include "Game/App/Game.h"
#include "Game/App/RootBoard.h"
#include "Game/Content/LocalStrings.h"
#include "Game/Map/PZMap.h"
#include "Platform/Win32/Utf8.h"
#include "Tests/Support/DataRoot.h"
#include "Tests/Support/Displays.h"
#include "Tests/Support/FakeRender.h"
#include "Tests/Support/FileReplaceCounter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace zv::test
{
// A fake renderer whose mode switch can fail and which notes what each
// replayed draw drew: "image" (textured vertices) or "rect" (plain ones),
// and for images the pixel rectangle they cover.
class SwitchableRender : public render::test::FakeRender
{
public:
    LWResultEnum PrepareSwitchScreenMode() override { return mSwitchResult; }
    LWResultEnum DoSetVertexFormat(uint32_t id) override
    {
        mFormat = id;
        return FakeRender::DoSetVertexFormat(id);
    }
    LWResultEnum DoSetVertexBuffer(render::Buffer* buffer) override
    {
        mBuffer = static_cast<render::test::FakeBuffer*>(buffer);
        return FakeRender::DoSetVertexBuffer(buffer);
    }
    LWResultEnum DoDrawIndexedPrimitive(uint32_t type, uint32_t indexSize, uint32_t start, uint32_t count,
                                        uint32_t minVertex, uint32_t vertexCount) override
    {
        const bool image = mFormat == render::SVertex2D::FormatId;
        mDrawn.push_back(image ? "image" : "rect");
        if (image && mBuffer && vertexCount > 0)
        {
            // Positions reach the device half a pixel up and left.
            const render::SVertex2D* v = mBuffer->Elements<render::SVertex2D>() + minVertex;
            math::RectF bounds{v->x + 0.5f, v->y + 0.5f, 0.0f, 0.0f};
            float right = bounds.x, bottom = bounds.y;
            for (uint32_t i = 0; i < vertexCount; ++i)
            {
                bounds.x = std::min(bounds.x, v[i].x + 0.5f);
                bounds.y = std::min(bounds.y, v[i].y + 0.5f);
                right = std::max(right, v[i].x + 0.5f);
                bottom = std::max(bottom, v[i].y + 0.5f);
            }
            bounds.width = right - bounds.x;
            bounds.height = bottom - bounds.y;
            mImageBounds.push_back(bounds);
        }
        return FakeRender::DoDrawIndexedPrimitive(type, indexSize, start, count, minVertex, vertexCount);
    }

    LWResultEnum mSwitchResult = LWResultEnum::Ok;
    std::vector<std::string> mDrawn;
    std::vector<math::RectF> mImageBounds;

private:
    uint32_t mFormat = 0;
    render::test::FakeBuffer* mBuffer = nullptr;
};

class TestGame : public Game
{
public:
    // Over the fake renderer, or over a device of the canvas size whose
    // images answer hit tests by their pixels.
    explicit TestGame(bool device = false)
    {
        if (device)
        {
            auto* render = new render::RenderDX9;
            mRender.reset(render);
            EXPECT_EQ(::test::StartRender(*render, 1024, 768), LWResultEnum::Ok);
        }
        else
        {
            mFakeRender = new SwitchableRender;
            mRender.reset(mFakeRender);
            EXPECT_EQ(mFakeRender->Init(), LWResultEnum::Ok);
        }
        mInput = std::make_unique<input::InputWin32>(this, this);
        mWindow = std::make_unique<framework::GameWindow>(mInput.get(), this);
        mFrameManager = std::make_unique<widget::FrameManager>();
        EXPECT_TRUE(mMonitors.Enumerate());
        mWideCanvasRect = {-171.0f, 0.0f, 1366.0f, 768.0f};
        mCanvasRect = {0.0f, 0.0f, 1024.0f, 768.0f};
    }

    bool RequestedWindowed() const { return mWindowed; }
    void SetBars(bool beside, const math::RectF& first, const math::RectF& second)
    {
        mBarsVisible = true;
        mBarsBeside = beside;
        mBarRects[0] = first;
        mBarRects[1] = second;
    }
    void SetSideImages(std::unique_ptr<render::Image> left, std::unique_ptr<render::Image> right)
    {
        mSideLeft = std::move(left);
        mSideRight = std::move(right);
    }
    void SetLoadingImage(std::unique_ptr<render::Image> image) { mLoadingImage = std::move(image); }
    void SetCanvasRect(const math::RectF& rect) { mCanvasRect = rect; }
    void SetCanvasSize(unsigned width, unsigned wideWidth, unsigned height)
    {
        mCanvasWidth = width;
        mWideCanvasWidth = wideWidth;
        mCanvasHeight = height;
    }
    // One display whose work area is the whole screen of this size.
    void UseDisplay(int width, int height)
    {
        mMonitors.Assign({::test::WholeDisplay(width, height)});
    }

    SwitchableRender* mFakeRender = nullptr;
};

class GameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        delete file::FileManager::Existing();
        mFolder.WorkIn();
        std::filesystem::create_directories(mFolder / "user");
        // The folder exists; nothing can fail here.
        (void)file::UserDataFileContainer::Instance()->SetRootPath(win32::Utf8ToWide(mFolder / "user/"));
        mSaves = std::make_unique<::test::FileReplaceCounter>(mFolder / "user", "profiles.xml");
        ::test::LogCapture::Clear();
    }
    void TearDown() override
    {
        mGame.reset();
        if (file::Profiles* store = file::Profiles::Existing())
        {
            store->SetOtherInstanceRunning(true);
            delete store;
        }
        delete LocalStrings::Existing();
        delete file::UserDataFileContainer::Existing();
        delete file::FileManager::Existing();
    }

    // A game after its pre-initialisation and, unless packing, its content.
    TestGame& Start(bool content = true)
    {
        mGame = std::make_unique<TestGame>(mDevice);
        EXPECT_EQ(mGame->PreInit(), LWResultEnum::Ok);
        if (content)
            EXPECT_EQ(mGame->InitContent(), LWResultEnum::Ok);
        return *mGame;
    }

    ::test::TempFolder mFolder;
    // Whether Start gives the game a real device.
    bool mDevice = false;
    std::unique_ptr<::test::FileReplaceCounter> mSaves;
    std::unique_ptr<TestGame> mGame;
};

// The game started on a real device over the build's own data root.
class GameOnDataTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        mDataRoot = std::make_unique<::test::WorkInDataRoot>();
        delete file::FileManager::Existing(); // the data root is the working folder
        mDevice = true;
        Start();
    }
    void TearDown() override
    {
        mDataRoot.reset();
        GameTest::TearDown();
    }

    std::unique_ptr<::test::WorkInDataRoot> mDataRoot;
};
}
