// The options dialog drawn at the canvas size: its board, its labels and
// the bar of a volume slider drawn up to the knob.

#include "Core/Render/DX9/TextureDX9.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/OptionsDialog.h"
#include "Game/Screens/VesperSlider.h"
#include "Tests/Game/Screens/DialogFixture.h"
#include "Tests/Support/D3D9TestDevice.h"
#include "Tests/Support/ImageFiles.h"

#include <cstdlib>
#include <fstream>

namespace zv::test
{
namespace
{
class OptionsDrawTest : public DialogTest
{
protected:
    // The dialog's layers drawn over black.
    std::vector<uint32_t> draw(OptionsDialog& dialog)
    {
        render::RenderTarget* target = nullptr;
        EXPECT_EQ(mGame->GetRender()->CreateRenderTarget(1024, 768, &target, true), LWResultEnum::Ok);
        {
            render::Graphics graphics(target);
            EXPECT_EQ(graphics.Clear(render::ClearTarget, render::Color(0, 0, 0, 1), 1.0f, 0), LWResultEnum::Ok);
            EXPECT_EQ(dialog.GetLayer()->Draw(graphics), LWResultEnum::Ok);
        }
        auto pixels = ::test::ReadSurface(static_cast<render::TextureDX9*>(target->GetTexture())->GetSurface());
        delete target;
        return pixels;
    }
};

TEST_F(OptionsDrawTest, TheMusicBarIsDrawnUpToTheKnob)
{
    mGame->getMap()->getProgress().setMusicVolume(0.0f);
    ASSERT_EQ(OptionsDialog::show(manager()), LWResultEnum::Ok);
    step(0.0f);
    step(0.5f); // the switch of the current mode shows as selected
    auto& dialog = dynamic_cast<OptionsDialog&>(*manager().Stack().back().frame);
    const std::vector<uint32_t> empty = draw(dialog);
    ASSERT_EQ(dialog.getMusicSlider()->SetValueNoNotify(1.0f, true), LWResultEnum::Ok);
    const std::vector<uint32_t> full = draw(dialog);
    if (const char* path = std::getenv("OPTIONS_PNG"))
        std::ofstream(path, std::ios::binary) << ::test::EncodePng(1024, 768, full);

    // The middle of the music bar: the empty track at 0, the filled part at 1.
    const size_t middle = 326 * 1024 + 512;
    EXPECT_NE(empty[middle], full[middle]);
    // Outside the board the canvas stays black.
    EXPECT_EQ(full[10 * 1024 + 10], 0xFF000000u);
}
}
}
