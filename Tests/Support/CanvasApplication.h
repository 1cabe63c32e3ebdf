#pragma once

// The engine's application with the game's canvas (1024 x 768, 1366 wide) and
// game hooks that do nothing, for tests that set up the rest by hand.

#include "Framework/GameApplication.h"

namespace test
{
class CanvasApplication : public framework::GameApplication
{
public:
    CanvasApplication()
    {
        mCanvasWidth = 1024;
        mCanvasHeight = 768;
        mWideCanvasWidth = 1366;
    }
    LWResultEnum InitGame() override { return LWResultEnum::Ok; }
    LWResultEnum UpdateGame(float) override { return LWResultEnum::Ok; }
};
}
