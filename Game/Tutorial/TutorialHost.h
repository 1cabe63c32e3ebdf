#pragma once

// What the tutorial reads from and does to the running game: the profile's
// tutorial records, the battlefield, the HUD and the wallet, and where its
// pictures go. The battlefield answers for the game; tests answer with a
// recorder.

#include <string>

namespace layer
{
class Layer;
}

namespace zv
{
class TutorialHost
{
public:
    virtual ~TutorialHost() = default;

    // The profile's tutorial records; each change is saved at once.
    virtual bool isTutorialAvailable() = 0;
    virtual void setTutorialAvailable(bool available) = 0;
    // A missing step record is added (state 0) and saved.
    virtual int getStepState(int id) = 0;
    virtual void setStepState(int id, int state) = 0;
    virtual void setTutorialParam(const std::wstring& name, int value) = 0;

    // The battlefield: the zero-based episode and level being played.
    virtual int currentEpisode() const = 0;
    virtual int currentLevel() const = 0;
    // 0 paused, 1 normal.
    virtual void setGameSpeed(float speed) = 0;
    virtual void refreshSpeedButtons() = 0;
    // 1 makes every killed enemy drop a gem that lies still at once.
    virtual void setDropChanceOverride(int value) = 0;
    // The one build spot the player may use, -1 for every spot.
    virtual void setHighlightedSpot(int spot) = 0;

    // The HUD.
    virtual void setBlockShop(int value) = 0;
    virtual void setBlockUI(int value) = 0;
    virtual void resetSpellCooldowns() = 0;
    // The question whether to skip the tutorial, in the root board's modal slot.
    virtual void showCancelDialog() = 0;

    // The wallet.
    virtual void addGems(int gems) = 0;
    virtual void addMoney(int gold) = 0;

    // The layer the step's pictures join, drawn over the battlefield and
    // the HUD; null when there is none (then they are drawn nowhere).
    virtual layer::Layer* overlayParent() = 0;
};
}
