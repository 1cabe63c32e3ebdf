/*
 * Builds the paths of a level's files from zero-based indices and reads the episode sheet. The
 * path functions only compose text and do not check that a file exists. readSetupSheet merges into
 * the table it is given: a later line for the same episode replaces the earlier one, and other
 * rows stay.
 */
#include "Game/Map/LevelFiles.h"

#include "Core/Base/Tokenizer.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace zv
{
namespace
{
std::wstring levelFile(GameMode mode, int episode, int level, const wchar_t* suffix)
{
    wchar_t name[96];
    // File names count from 1, so episode 0 and level 4 give "level_01_05"; even the longest int
    // values fit into the 96 characters.
    std::swprintf(name, 96, L"pz/levels_%ls/level_%02d_%02d.%ls", isHardcore(mode) ? L"hardcore" : L"normal",
                  episode + 1, level + 1, suffix);
    return name;
}
}

std::wstring levelPath(GameMode mode, int episode, int level)
{
    return levelFile(mode, episode, level, L"xml");
}

std::wstring routeCachePath(GameMode mode, int episode, int level)
{
    return levelFile(mode, episode, level, L"cache");
}

std::wstring levelMusic(int episode)
{
    const int track = episode >= 1 && episode <= 6 ? episode + 1 : 1;
    return L"pz/data/music/ingame" + std::to_wstring(track) + L".ogg";
}

std::string pictureFolder(const std::string& li)
{
    const std::string marker = "/pz/data/";
    const size_t at = li.rfind(marker);
    if (at == std::string::npos)
        return {};
    const std::string path = "pz/data/" + li.substr(at + marker.size());
    const size_t separator = path.find_last_of("/\\");
    // For "/pz/data/a.x" the last separator is the prefix's own at index 7, and 7 + 1 <= 8 gives
    // an empty result: a file directly under the prefix has no folder.
    if (separator == std::string::npos || separator + 1 <= std::string("pz/data/").size())
        return {};
    return path.substr(0, separator);
}

void readSetupSheet(const std::string& text, EpisodeTable& table)
{
    size_t start = 0;
    // The last line sets start to size + 1, which ends the loop. A trailing newline yields one
    // more, empty line, which the field check drops.
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line;
        base::RemoveCharacter(text.substr(start, end - start), ' ', line);
        start = end + 1;

        base::Tokenizer tokenizer(line, ';', false);
        std::vector<std::string> fields;
        std::string field;
        while (tokenizer.NextToken(&field))
            fields.push_back(field);
        if (fields.size() != 5 || fields[0].empty())
            continue;
        EpisodeSetup row;
        // atoi gives 0 for text that does not begin with a number, so such a line lands in row 0
        // until a later line for episode 0 replaces it.
        row.episode = std::atoi(fields[0].c_str());
        row.normalLevels = std::atoi(fields[1].c_str());
        row.hardcoreLevels = std::atoi(fields[2].c_str());
        row.starsToUnlock = std::atoi(fields[3].c_str());
        row.flag = std::atoi(fields[4].c_str()) != 0;
        table[row.episode] = row;
    }
}
}
