#pragma once

// The tutorial's script file "pz/tutorial.xml": a root "tutorial" whose
// "step" children, in order, each carry "id", "activate" and "complete",
// a "condition" (shop, level, episode), a "show" folder with "text" places
// (a place's string key looked up as the file is read), and the optional
// command lists "cmds" and "onComplete" of "cmd" elements (param, value).

#include "Game/Tutorial/TutorialStep.h"

#include <functional>
#include <string>
#include <vector>

namespace zv
{
using TutorialLocalise = std::function<std::wstring(const std::wstring& key)>;

// The steps of the script text in file order. A text that is not a tutorial
// document gives no steps and false; a step without its "condition" or
// "show" is left out. Each fault is logged with the source's name.
bool readTutorialScript(const std::string& text, const std::wstring& source, const TutorialLocalise& localise,
                        std::vector<TutorialStep>& steps);
}
