#include "Game/Map/UnlockTable.h"

#include "Core/File/FileHelpers.h"
#include "Core/Base/Log.h"
#include "Core/Base/Tokenizer.h"

#include <algorithm>
#include <cstdlib>

namespace zv
{
namespace
{
// The ids of a list field: items split at ',', empty ones skipped (a line's
// carriage return counts as empty).
void appendIds(const std::string& field, std::vector<int>& ids)
{
    base::Tokenizer items(field, ',', true);
    for (std::string item; items.NextToken(&item);)
        if (item != "\r")
            ids.push_back(std::atoi(item.c_str()));
}
}

UnlockTable::UnlockTable(const std::wstring& path)
{
    const std::string text = file::ReadTextFile(path);
    if (text.empty())
        LW_LOG(L"%s holds no unlocks: nothing is unlocked.\n") << path;
    parse(text);
}

UnlockTable UnlockTable::fromText(const std::string& text)
{
    UnlockTable table;
    table.parse(text);
    return table;
}

void UnlockTable::parse(const std::string& text)
{
    int episode = 0;
    int level = 0;
    std::vector<int> cumulative;
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        start = end + 1;
        line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
        if (line.empty())
            continue;
        std::vector<std::string> fields;
        base::Tokenizer tokens(line, ';', false);
        for (std::string field; tokens.NextToken(&field);)
            fields.push_back(field);
        // A line without its episode or level keeps the previous line's.
        if (fields.size() > 0)
            episode = std::atoi(fields[0].c_str());
        if (fields.size() > 1)
            level = std::atoi(fields[1].c_str());
        std::vector<int> row;
        if (fields.size() > 2)
            appendIds(fields[2], row);
        cumulative.insert(cumulative.end(), row.begin(), row.end());
        mRows[episode][level] = row;
        mCumulative[episode][level] = cumulative;
    }
}

const std::vector<int>& UnlockTable::find(const LevelLists& lists, int episode, int level)
{
    static const std::vector<int> kNone;
    const auto levels = lists.find(episode);
    if (levels == lists.end())
        return kNone;
    const auto ids = levels->second.find(level);
    return ids == levels->second.end() ? kNone : ids->second;
}

bool UnlockTable::isUnlockedAt(int episode, int level, int id) const
{
    const std::vector<int>& ids = find(mCumulative, episode, level);
    return std::any_of(ids.begin(), ids.end(), [id](int unlocked) { return unlocked == id || unlocked == -1; });
}

const std::vector<int>& UnlockTable::getRowUnlocks(int episode, int level) const
{
    return find(mRows, episode, level);
}

const std::vector<int>& UnlockTable::getCumulativeUnlocks(int episode, int level) const
{
    return find(mCumulative, episode, level);
}

void UnlockTable::getLevelUnlocks(int episode, int level, GameMode mode, std::vector<int>& list) const
{
    if (mode != GameModeHardcore)
    {
        list = getRowUnlocks(episode, level);
        return;
    }
    if (episode == 0 && level == 0)
        list.insert(list.end(), {36, 37, 38});
}
}
