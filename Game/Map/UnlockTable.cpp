/*
 * Parses the unlock text line by line into one growing list of ids and notes for each level how
 * long that list was after its line. A query for everything unlocked so far is then a prefix of
 * the list, while a level's own ids are kept separately as its row. Lookups never add entries, and
 * a level without a line gives an empty result. Line order in the text matters, because it alone
 * decides what counts as earlier.
 */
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
    // A last item such as "12\r" still reads as 12, because atoi stops at the first character that
    // is not a digit.
    base::Tokenizer items(field, ',', true);
    for (std::string item; items.NextToken(&item);)
        if (item != "\r")
            ids.push_back(std::atoi(item.c_str()));
}

// The value of (episode, level); null when the table has none.
template <class Value>
const Value* find(const std::map<int, std::map<int, Value>>& lists, int episode, int level)
{
    const auto levels = lists.find(episode);
    if (levels == lists.end())
        return nullptr;
    const auto value = levels->second.find(level);
    return value == levels->second.end() ? nullptr : &value->second;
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
    size_t start = 0;
    while (start < text.size())
    {
        // The last line may lack its newline: find then gives npos, the minimum turns that into
        // the text size, and start moves past the end and stops the loop.
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Spaces go everywhere in the line, so "0; 1; 4, 5" reads like "0;1;4,5".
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
        // The row joins the list before the length is taken, so a level's prefix includes its own
        // ids. After "0;0;1,2" and "0;1;3" the lengths are 2 and 3, and level 1 sees 1, 2 and 3.
        // The row is moved away only afterwards.
        mAllIds.insert(mAllIds.end(), row.begin(), row.end());
        mCumulativeLength[episode][level] = mAllIds.size();
        mRows[episode][level] = std::move(row);
    }
}

bool UnlockTable::isUnlockedAt(int episode, int level, int id) const
{
    const std::span<const int> ids = getCumulativeUnlocks(episode, level);
    return std::any_of(ids.begin(), ids.end(), [id](int unlocked) { return unlocked == id || unlocked == -1; });
}

const std::vector<int>& UnlockTable::getRowUnlocks(int episode, int level) const
{
    // Static, so that the reference returned for a level without a line stays valid.
    static const std::vector<int> kNone;
    const std::vector<int>* row = find(mRows, episode, level);
    return row ? *row : kNone;
}

std::span<const int> UnlockTable::getCumulativeUnlocks(int episode, int level) const
{
    const size_t* length = find(mCumulativeLength, episode, level);
    // The span points into mAllIds and is valid only as long as the table lives and is not parsed
    // into again.
    return length ? std::span(mAllIds).first(*length) : std::span<const int>();
}

void UnlockTable::getLevelUnlocks(int episode, int level, GameMode mode, std::vector<int>& list) const
{
    if (mode != GameModeHardcore)
    {
        // This replaces what the caller's list held, whereas the hardcore branch appends to it.
        list = getRowUnlocks(episode, level);
        return;
    }
    if (episode == 0 && level == 0)
        list.insert(list.end(), {36, 37, 38});
}
}
