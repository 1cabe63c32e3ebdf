#pragma once

// What the player's progress reads from the running game and pushes back
// into it when another profile becomes current. The battlefield answers for
// the game; tests answer with a recorder.

#include "Game/Progress/GameMode.h"

#include <vector>

namespace zv
{
class ProgressHost
{
public:
    virtual ~ProgressHost() = default;

    // The battlefield's current mode (not the stored one).
    virtual GameMode currentMode() const = 0;
    // The gem total a profile without a gem record starts with.
    virtual int startingGems() const = 0;
    // Levels of an episode: the hardcore count for GameModeHardcore, the
    // normal count otherwise.
    virtual int levelCount(int episode, GameMode mode) const = 0;
    virtual int episodeCount() const = 0;
    virtual bool isEpisodeUnlocked(int episode) const = 0;
    // Every upgrade id of the catalogue, in catalogue order.
    virtual std::vector<int> upgradeIds() const = 0;
    virtual bool isWindowed() const = 0;

    // A switched profile restores the running game through these.
    virtual void setWalletGems(int gems) = 0;
    virtual void setCurrentMode(GameMode mode) = 0;
    virtual void reloadTutorialStates() = 0;
    virtual void setTutorialEnabled(bool enabled) = 0;
    virtual void switchScreenMode() = 0;
};
}
