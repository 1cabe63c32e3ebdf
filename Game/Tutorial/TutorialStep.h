#pragma once

// One step of the tutorial script: the event that activates it, the event
// that completes it, the level it belongs to, the commands it runs at each
// end, and the pictures and texts it shows. Its state is a copy of the
// profile's record, read again at every event.

#include <map>
#include <string>
#include <vector>

namespace zv
{
class TutorialHost;

enum TutorialStepState : int
{
    TutorialStepNotStarted = 0,
    TutorialStepActive = 1,
    TutorialStepDone = 2,
};

// A command name and its value; a name the tutorial does not know does nothing.
struct TutorialCommand
{
    std::wstring param;
    int value = 0;
};

// Runs one command on the game.
void runTutorialCommand(const TutorialCommand& command, TutorialHost& host);

class TutorialStep
{
public:
    enum class Reaction
    {
        None,
        Activated, // its pictures are to be shown
        Completed, // the shown pictures are to go
    };

    // Re-reads the state, then: a step not started activates on its
    // activating event, an active one completes on its completing event,
    // each only under its condition. A done step never reacts.
    Reaction handleEvent(const std::wstring& name, TutorialHost& host);
    // With shop -1 the battlefield must be in the step's episode and level;
    // any other shop value sets no condition.
    bool conditionHolds(const TutorialHost& host) const;
    // State 1 (or 2), stored, then the commands (or the completion commands) run.
    void activate(TutorialHost& host);
    void complete(TutorialHost& host);

    int id = 0;
    int state = TutorialStepNotStarted;
    std::wstring activateEvent;
    std::wstring completeEvent;
    int level = 0;
    int episode = 0;
    int shop = 0;
    std::vector<TutorialCommand> commands;
    std::vector<TutorialCommand> completionCommands;
    // A folder of the tutorial's layout, and the texts by place name inside it.
    std::wstring showFolder;
    std::map<std::wstring, std::wstring> texts;
};
}
