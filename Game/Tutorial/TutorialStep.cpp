/*
 * Moves a step from not started through active to done as named events arrive, and carries out the
 * commands tied to each move. The host holds the lasting state: it is read before an event is
 * judged, and written before the commands run.
 */
#include "Game/Tutorial/TutorialStep.h"

#include "Game/Tutorial/TutorialHost.h"

namespace zv
{
void runTutorialCommand(const TutorialCommand& command, TutorialHost& host)
{
    const std::wstring& name = command.param;
    const int v = command.value;
    if (name == L"pause")
    {
        // 0 plays, 1 pauses, any other value only refreshes the buttons.
        if (v == 0)
            host.setGameSpeed(1.0f);
        else if (v == 1)
            host.setGameSpeed(0.0f);
        host.refreshSpeedButtons();
    }
    else if (name == L"dropChanceOverride")
    {
        host.setTutorialParam(L"dropChanceOverride", v);
        host.setDropChanceOverride(v);
    }
    else if (name == L"blockShop")
        host.setBlockShop(v);
    else if (name == L"blockUI")
        host.setBlockUI(v);
    else if (name == L"addGems")
        host.addGems(v);
    else if (name == L"addMoney")
        host.addMoney(v);
    else if (name == L"spot")
        host.setHighlightedSpot(v);
    else if (name == L"resetSpell")
        host.resetSpellCooldowns();
    else if (name == L"completeStep")
        host.setStepState(v, TutorialStepDone);
}

bool TutorialStep::conditionHolds(const TutorialHost& host) const
{
    // A shop attribute missing from the script is read as 0, so such a step reacts on whatever
    // level is played.
    if (shop != -1)
        return true;
    return host.currentEpisode() == episode && host.currentLevel() == level;
}

TutorialStep::Reaction TutorialStep::handleEvent(const std::wstring& name, TutorialHost& host)
{
    // Another step's completeStep command changes only the host's record, so the copy held here
    // may be out of date.
    state = host.getStepState(id);
    if (state == TutorialStepNotStarted && name == activateEvent && conditionHolds(host))
    {
        activate(host);
        return Reaction::Activated;
    }
    // The branch above returns, so one event cannot both activate and complete a step, even if
    // both names are equal.
    if (state == TutorialStepActive && name == completeEvent && conditionHolds(host))
    {
        complete(host);
        return Reaction::Completed;
    }
    return Reaction::None;
}

void TutorialStep::activate(TutorialHost& host)
{
    state = TutorialStepActive;
    // Stored before the commands, so a completeStep naming this same id is not overwritten with
    // the active state.
    host.setStepState(id, state);
    for (const TutorialCommand& command : commands)
        runTutorialCommand(command, host);
}

void TutorialStep::complete(TutorialHost& host)
{
    state = TutorialStepDone;
    host.setStepState(id, state);
    for (const TutorialCommand& command : completionCommands)
        runTutorialCommand(command, host);
}
}
