#pragma once

// The game's root board: the one board that fills the screen for the whole
// run. It loads the particle file and the six game fonts, owns the
// battlefield, hands it the frame update, the drawing, the pointer and the
// keys, hosts a modal window (which takes presses and releases before the
// battlefield) and a banner drawn over everything, and acts on the debug
// keys while the debug mode is on and a level is played.

#include "Core/Resource/ResourcePtr.h"
#include "Core/Widget/Frame.h"

#include <array>
#include <memory>

namespace zv
{
class HUDWindow;
class PZMap;

class RootBoard : public widget::BaseBoard
{
public:
    // The fonts under "pz/data/fonts/", in the order screens index them;
    // the last is the screens' default.
    static constexpr std::array<const wchar_t*, 6> kFontNames = {L"main_32_1", L"main_32_2", L"main_42_1",
                                                                 L"main_42_2", L"main_80",   L"main_42_3"};

    RootBoard();
    ~RootBoard() override;

    LWResultEnum Init(const math::RectF& canvas) override;

    LWResultEnum Update(float dt) override;
    LWResultEnum OnPreDraw(render::Graphics* graphics, layer::Layer* layer) override;
    LWResultEnum OnPostDraw(render::Graphics* graphics, layer::Layer* layer) override;
    LWResultEnum OnKeyDown(int key) override;
    LWResultEnum OnChar(wchar_t character) override;

    LWResultEnum OnWidgetMouseDown(const math::Point3& point, int button) override;
    LWResultEnum OnWidgetMouseUp(const math::Point3& point, int button) override;
    LWResultEnum OnWidgetMouseMove(const math::Point3& point) override;
    LWResultEnum OnWidgetMouseDrag(const math::Point3& point) override;
    LWResultEnum OnWidgetMouseWheel(const math::Point3& point, int delta) override;

    // Null before Init.
    PZMap* getMap() const { return mMap.get(); }
    const resource::ResourcePtr& getFont(size_t index) const { return mFonts[index]; }
    // The board owns what it is given; null empties the slot.
    void setModalWindow(std::unique_ptr<HUDWindow> window);
    void setBannerWindow(std::unique_ptr<HUDWindow> window);
    HUDWindow* getModalWindow() const { return mModal.get(); }
    HUDWindow* getBannerWindow() const { return mBanner.get(); }
    // The last pointer position of a move (not of a drag), in canvas pixels.
    int getPointerX() const { return mPointerX; }
    int getPointerY() const { return mPointerY; }

private:
    void onDebugKey(int key);

    // Owned members go in reverse order: the battlefield, the windows, then
    // the fonts they draw with.
    std::array<resource::ResourcePtr, kFontNames.size()> mFonts;
    std::unique_ptr<HUDWindow> mBanner;
    std::unique_ptr<HUDWindow> mModal;
    std::unique_ptr<PZMap> mMap;
    int mPointerX = 0;
    int mPointerY = 0;
};
}
