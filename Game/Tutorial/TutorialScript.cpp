/*
 * Turns the script's XML text into the list of steps the tutorial runs. The parsed document lives
 * only during the call, so everything needed is copied out of it into TutorialStep objects, with
 * the texts passed through the localise callback on the way. A step that lacks a required child is
 * logged and skipped while the others are still read.
 */
#include "Game/Tutorial/TutorialScript.h"

#include "Core/Base/Log.h"
#include "Game/Content/XmlAttributes.h"

#include <tinyxml2.h>

namespace zv
{
namespace
{
std::vector<TutorialCommand> readCommands(const tinyxml2::XMLElement* list)
{
    std::vector<TutorialCommand> commands;
    // Both command lists are optional, so an absent element arrives as null and gives an empty
    // list.
    if (!list)
        return commands;
    for (const tinyxml2::XMLElement* cmd = list->FirstChildElement("cmd"); cmd; cmd = cmd->NextSiblingElement("cmd"))
        commands.push_back({wideAttribute(*cmd, "param"), cmd->IntAttribute("value", 0)});
    return commands;
}

// False when the step lacks a required child.
bool readStep(const tinyxml2::XMLElement& element, const TutorialLocalise& localise, TutorialStep& step)
{
    const tinyxml2::XMLElement* condition = element.FirstChildElement("condition");
    const tinyxml2::XMLElement* show = element.FirstChildElement("show");
    if (!condition || !show)
        return false;
    step.id = element.IntAttribute("id", 0);
    step.activateEvent = wideAttribute(element, "activate");
    step.completeEvent = wideAttribute(element, "complete");
    step.shop = condition->IntAttribute("shop", 0);
    step.level = condition->IntAttribute("level", 0);
    step.episode = condition->IntAttribute("episode", 0);
    step.showFolder = wideAttribute(*show, "folder");
    // A place named twice keeps the later text, because operator[] assigns over the earlier one.
    for (const tinyxml2::XMLElement* text = show->FirstChildElement("text"); text;
         text = text->NextSiblingElement("text"))
        step.texts[wideAttribute(*text, "place")] = localise(wideAttribute(*text, "string"));
    step.commands = readCommands(element.FirstChildElement("cmds"));
    step.completionCommands = readCommands(element.FirstChildElement("onComplete"));
    return true;
}
}

bool readTutorialScript(const std::string& text, const std::wstring& source, const TutorialLocalise& localise,
                        std::vector<TutorialStep>& steps)
{
    // Cleared before parsing, so a failed read leaves no steps from an earlier one.
    steps.clear();
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* root = nullptr;
    if (document.Parse(text.c_str(), text.size()) == tinyxml2::XML_SUCCESS)
        root = document.FirstChildElement("tutorial");
    if (!root)
    {
        LW_LOG(L"%s(0): not a tutorial script; the tutorial has no steps\n") << source;
        return false;
    }
    // Counts the left out steps too: if the second of three is faulty, the log names step 1.
    int index = 0;
    for (const tinyxml2::XMLElement* element = root->FirstChildElement("step"); element;
         element = element->NextSiblingElement("step"), ++index)
    {
        TutorialStep step;
        if (readStep(*element, localise, step))
            steps.push_back(std::move(step));
        else
            LW_LOG(L"%s(%d): step %d has no <condition> or <show>; it is left out\n")
                << source << element->GetLineNum() << index;
    }
    return true;
}
}
