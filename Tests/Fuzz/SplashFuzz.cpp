// "logo/logo.ini" as the logo pictures read it (the pictures are looked up
// without a device, so each is logged as missing), then the pictures run as
// the game runs them: frames of every length, a click now and then, until
// the window closes.

#include "Core/File/Profiles.h"
#include "Game/Map/PZMap.h"
#include "Game/Screens/PZSplashScreens.h"
#include "Platform/Win32/Utf8.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <iterator>
#include <string>

namespace
{
// The HUD the window belongs to; it is only asked for the video when the
// window closes, which the target leaves out.
zv::HUD& Hud()
{
    static zv::PZMap* map = [] {
        fuzz::WorkContainer();
        file::Profiles::Instance()->SetOtherInstanceRunning(true); // nothing is saved
        return new zv::PZMap;
    }();
    return map->getHud();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zv::HUD& hud = Hud();
    static const std::wstring path = win32::Utf8ToWide(fuzz::WorkFolder() + "logo.ini");
    fuzz::WriteFile("logo.ini", data, size);
    zv::PZSplashScreens splash(hud, path);
    static const float kSteps[] = {0.0f, 0.016f, 0.3f, 0.51f, 1.6f, 5.0f};
    // Two rounds of the steps (over 14 seconds) see any picture through
    // its three phases: a run that outlasts them has stopped moving on.
    const size_t frames = (splash.entries.size() + 1) * 2 * std::size(kSteps);
    for (size_t frame = 0; frame < frames && splash.alive; ++frame)
    {
        splash.update(kSteps[frame % std::size(kSteps)]);
        if (frame % 7 == 3)
            (void)splash.onClick(512, 384); // "done" only ends a run the frames end anyway
    }
    if (splash.alive && !splash.entries.empty())
        __builtin_trap(); // the pictures never finished
    return 0;
}
