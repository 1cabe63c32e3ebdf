/*
 * Passes the engine's board callbacks on to the game and decides who gets each one. Init loads the
 * particle file and fonts before it creates the map, and the handlers that use the map test for it
 * first, so calls before Init do nothing there. Presses, releases and moves go to the modal window
 * if there is one, otherwise to the map; drags reach both, while keys, characters and the wheel go
 * to the map alone. Each frame the two windows are updated before the map, and the map is drawn
 * before them.
 */
#include "Game/App/RootBoard.h"

#include "Core/Base/Log.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Resource/ResourceManager.h"
#include "Framework/GameApplication.h"
#include "Game/Map/PZMap.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/HUDWindow.h"

#include <cstdint>

namespace zv
{
namespace
{
const wchar_t kFontFolder[] = L"pz/data/fonts/";

// Key codes of the debug keys (the characters' own values).
enum DebugKey : int
{
    DebugKeyWaveTiming = '1',
    DebugKeyRanges = '3',
    DebugKeyFullLives = 'h',
};

// The cast cuts toward zero rather than down: 12.9 gives 12, and both -0.5 and 0.5 give 0.
int pixel(float coordinate)
{
    return static_cast<int>(coordinate);
}

// Updates a live window; deletes a closed one and empties its slot.
void updateSlot(std::unique_ptr<HUDWindow>& slot, float dt)
{
    if (!slot)
        return;
    // A window that closes itself inside its own update stays in the slot until the next frame, so
    // it is never deleted while its update is running.
    if (slot->alive)
        slot->update(dt);
    else
        slot.reset();
}
}

RootBoard::RootBoard() = default;

// Defined here because the header only forward-declares HUDWindow and PZMap, and unique_ptr needs
// the complete types to delete them.
RootBoard::~RootBoard() = default;

LWResultEnum RootBoard::Init(const math::RectF&)
{
    // The board takes the pointer everywhere, the bars beside the canvas too.
    SetHitRect(-10000.0f, -10000.0f, 20000.0f, 20000.0f);
    mPointerX = 0;
    mPointerY = 0;

    render::Render* renderer = framework::gGameApplication ? framework::gGameApplication->GetRender() : nullptr;
    render::ParticleSystem* particles = render::ParticleSystem::Instance();
    particles->SetFolder("pz/fx/");
    particles->Load("fx2.ptc", renderer);

    for (size_t i = 0; i < kFontNames.size(); ++i)
    {
        const std::wstring name = kFontFolder + std::wstring(kFontNames[i]);
        // The slot is filled even when the font later fails to load, so indexes keep matching
        // kFontNames.
        mFonts[i] = resource::ResourceManager::Instance()->Get<render::BMFont>(name);
        auto* font = mFonts[i].As<render::BMFont>();
        // The resource manager may hand back a font that is loaded already; it must not be set up
        // twice.
        if (!font || font->IsLoaded())
            continue;
        font->SetRender(renderer);
        // Screens draw no text with a font that failed; the game goes on.
        if (Failed(font->Load()))
            LW_LOG(L"%s(0): the font cannot be loaded; its texts are not drawn\n") << font->GetName();
    }

    mMap = std::make_unique<PZMap>();
    mMap->setWalletGems(mMap->getProgress().getGems());
    // The opening sequence: the logo pictures, the intro video, then the main menu.
    mMap->getHud().showSplashScreens();
    mModal.reset();
    mBanner.reset();
    return LWResultEnum::Ok;
}

// The previous window is deleted at once, so a window that replaces itself from one of its own
// methods must not touch its members afterwards.
void RootBoard::setModalWindow(std::unique_ptr<HUDWindow> window)
{
    mModal = std::move(window);
}

void RootBoard::setBannerWindow(std::unique_ptr<HUDWindow> window)
{
    mBanner = std::move(window);
}

LWResultEnum RootBoard::Update(float dt)
{
    updateSlot(mModal, dt);
    updateSlot(mBanner, dt);
    if (mMap)
        mMap->update(dt);
    return LWResultEnum::Ok;
}

LWResultEnum RootBoard::OnPreDraw(render::Graphics* graphics, layer::Layer*)
{
    graphics->SetBlendMode(1);
    if (mMap)
        mMap->draw(graphics);
    return LWResultEnum::Ok;
}

LWResultEnum RootBoard::OnPostDraw(render::Graphics* graphics, layer::Layer*)
{
    if (mModal)
        mModal->draw(graphics);
    // The banner's large letters would cross a question's text: while one is
    // asked the banner is left out, its time running on.
    else if (mBanner)
        mBanner->draw(graphics);
    return LWResultEnum::Ok;
}

LWResultEnum RootBoard::OnKeyDown(int key)
{
    if (!mMap)
        return LWResultEnum::Ok;
    mMap->onKey(key);
    // The map has handled the key by now, so this tests the mode and screen the key led to, not
    // those it was pressed in.
    if (mMap->isDebugMode() && mMap->getScreenState() == ScreenPlaying)
        onDebugKey(key);
    return LWResultEnum::Ok;
}

void RootBoard::onDebugKey(int key)
{
    // The match is exact: 'h' is 104, so a key code of 72, 'H', does nothing.
    switch (key)
    {
    case DebugKeyWaveTiming:
        mMap->toggleWaveTiming();
        break;
    case DebugKeyRanges:
        mMap->toggleRanges();
        break;
    case DebugKeyFullLives:
        mMap->setLives(100.0f, 100.0f);
        break;
    default:
        break;
    }
}

LWResultEnum RootBoard::OnChar(wchar_t character)
{
    if (mMap)
        mMap->onChar(character);
    return LWResultEnum::Ok;
}

LWResultEnum RootBoard::OnWidgetMouseDown(const math::Point3& point, int button)
{
    // Without a map even an open window gets no press, though moves still reach it.
    if (button != 1 || !mMap)
        return LWResultEnum::Ok;
    const int x = pixel(point.x);
    const int y = pixel(point.y);
    if (mModal)
    {
        mModal->onMouseDown(x, y);
        mModal->onMouseMove(x, y);
    }
    else
    {
        mMap->onMouseDown(x, y);
    }
    return LWResultEnum::Ok;
}

LWResultEnum RootBoard::OnWidgetMouseUp(const math::Point3& point, int)
{
    if (!mMap)
        return LWResultEnum::Ok;
    // The receiver is chosen at release time: when a press on the map opens a window, the release
    // goes to that window and the map does not see it.
    if (mModal)
        mModal->onMouseUp(pixel(point.x), pixel(point.y));
    else
        mMap->onMouseUp(pixel(point.x), pixel(point.y));
    return LWResultEnum::Ok;
}

LWResultEnum RootBoard::OnWidgetMouseMove(const math::Point3& point)
{
    // Stored before the move is passed on, so a handler that asks the board for the pointer gets
    // the new position.
    mPointerX = pixel(point.x);
    mPointerY = pixel(point.y);
    if (mModal)
        mModal->onMouseMove(mPointerX, mPointerY);
    else if (mMap)
        mMap->onMouseMove(mPointerX, mPointerY);
    return LWResultEnum::Ok;
}

LWResultEnum RootBoard::OnWidgetMouseDrag(const math::Point3& point)
{
    // A drag moves the hover like a move; the cursor position stays.
    const int x = pixel(point.x);
    const int y = pixel(point.y);
    if (mMap)
        mMap->onMouseMove(x, y);
    if (mModal)
        mModal->onMouseMove(x, y);
    return LWResultEnum::Ok;
}

LWResultEnum RootBoard::OnWidgetMouseWheel(const math::Point3&, int delta)
{
    // Only the low 16 bits count, read as signed: a delta of 65416 becomes -120.
    if (mMap)
        mMap->onMouseWheel(static_cast<int16_t>(delta));
    return LWResultEnum::Ok;
}
}
