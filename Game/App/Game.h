#pragma once

#include "Framework/GameApplication.h"

// The game's application object: its canvas, its per-user folder and the
// hooks the engine's start-up calls.
class Game : public framework::GameApplication
{
public:
    Game();

    LWResultEnum PreInit() override;
    LWResultEnum InitGame() override;
    LWResultEnum UpdateGame(float dt) override;
};
