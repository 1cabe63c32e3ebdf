#pragma once

// The shipped menu layouts, fonts and strings, in the data root the build
// fills, with a battlefield over a fresh profile store; clicks on the
// centres of the screens' buttons.

#include "Core/Render/BMFont.h"
#include "Core/Render/Image.h"
#include "Core/Resource/ResourceManager.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Map/PZMap.h"
#include "Game/Screens/HUDButton.h"
#include "Game/Screens/HUDModalInput.h"
#include "Game/Screens/HUDModalMessage.h"
#include "Tests/Game/Screens/ScreenFixture.h"

#include <memory>
#include <string>

namespace zv::test
{
// The shipped main menu and message layouts, fonts and strings, in the
// data root the build fills, with a battlefield over a fresh profile store.
class MenuScreensTest : public ShippedDataTest
{
protected:
    void SetUp() override
    {
        ShippedDataTest::SetUp();
        map = std::make_unique<PZMap>();
    }
    void TearDown() override
    {
        map.reset();
        ShippedDataTest::TearDown();
    }

    static math::Point2 centreOf(const HUDButtonOver& button)
    {
        const math::RectF& r = button.normalFrame->mRect;
        return {r.x + r.width * 0.5f + button.offsetX, r.y + r.height * 0.5f};
    }
    static std::wstring click(HUDWindow& window, const HUDButtonOver& button)
    {
        const math::Point2 at = centreOf(button);
        return window.onClick(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    static bool frameVisible(const HUDWindow& window, const std::wstring& name)
    {
        for (const auto& frame : window.frames)
            if (frame->mName == name)
                return frame->mVisible;
        ADD_FAILURE() << "no frame " << std::string(name.begin(), name.end());
        return false;
    }
    static void type(HUDModalInput& input, const std::wstring& text)
    {
        for (wchar_t c : text)
            input.onChar(c);
    }
    static bool okEnabled(const HUDModalInput& input) { return input.overButtons.at(HUDModalMessage::kOk)->enabled; }

    // The font file of the data root, read for real (its pages left out),
    // in place of the recording fonts the screens get otherwise.
    static resource::ResourcePtr shippedFont(const std::wstring& path)
    {
        class PagelessFont : public render::BMFont
        {
        protected:
            LWResultEnum LoadPage(const std::wstring&, std::unique_ptr<render::Image>& out) override
            {
                out = std::make_unique<render::Image>();
                return LWResultEnum::Ok;
            }
        };
        const std::wstring key = path + L"#read";
        auto& fonts = resource::ResourceManager::Instance()->GetMap<render::BMFont>();
        if (fonts.count(key) == 0)
        {
            auto* font = new PagelessFont;
            (void)font->SetName(path); // a plain name is always accepted
            EXPECT_EQ(font->Load(), LWResultEnum::Ok);
            fonts.emplace(key, resource::RegistryEntry<render::BMFont>{font, new resource::RefCount{0, true}});
        }
        return resource::ResourceManager::Instance()->Get<render::BMFont>(key);
    }

    std::unique_ptr<PZMap> map;
};
}
