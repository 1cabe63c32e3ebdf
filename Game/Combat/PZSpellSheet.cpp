/*
 * Reads lines of fields separated by ';' into rows with a spell id, a key and two button images,
 * and finds a row by its key. Constructing a sheet reads the file and passes its text to parse,
 * which appends, so a further parse adds to the earlier rows. The images are loaded through the
 * global game application; without one the rows are still made and their images stay null.
 */
#include "Game/Combat/PZSpellSheet.h"

#include "Core/File/FileHelpers.h"
#include "Core/Base/Log.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Base/Tokenizer.h"
#include "Core/Render/Image.h"
#include "Framework/GameApplication.h"

#include <cstdlib>

namespace zv
{
namespace
{
constexpr size_t kColumns = 6;

std::unique_ptr<render::Image> loadButtonImage(const std::string& name)
{
    if (!framework::gGameApplication)
        return nullptr;
    return framework::gGameApplication->LoadImage(base::ToWide(name, base::TextEncoding::Utf8), nullptr);
}
}

PZSpellInfo::PZSpellInfo() = default;
PZSpellInfo::~PZSpellInfo() = default;

PZSpellSheet::PZSpellSheet() : PZSpellSheet(kSheetPath) {}

PZSpellSheet::PZSpellSheet(const std::wstring& path)
{
    parse(file::ReadTextFile(path), path);
}

void PZSpellSheet::parse(const std::string& text, const std::wstring& source)
{
    size_t start = 0;
    // Skipped lines are counted too, so the logged number is that of the line in the text,
    // starting at 1.
    for (int lineNumber = 1; start < text.size(); ++lineNumber)
    {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue; // empty
        // A trailing '\r' stays on the last field, which atoi reads past.
        std::vector<std::string> fields;
        base::Tokenizer tokens(line, ';', false);
        for (std::string field; tokens.NextToken(&field);)
            fields.push_back(field);
        // Only a first field that is exactly "#" skips the line.
        if (!fields.empty() && fields[0] == "#")
            continue;
        if (fields.size() < kColumns)
        {
            LW_LOG(L"%s(%d): spell row with %d of its 6 fields skipped.\n")
                << source << lineNumber << static_cast<int>(fields.size());
            continue;
        }
        auto row = std::make_unique<PZSpellInfo>();
        row->spellId = std::atoi(fields[1].c_str());
        row->imageName1 = fields[2];
        row->imageName2 = fields[3];
        // atoi gives 0 for text without a leading number, so such a row is found under key 0.
        row->key = std::atoi(fields[4].c_str());
        row->extra = std::atoi(fields[5].c_str());
        row->image1 = loadButtonImage(row->imageName1);
        row->image2 = loadButtonImage(row->imageName2);
        mRows.push_back(std::move(row));
    }
}

const PZSpellInfo* PZSpellSheet::findByKey(int key) const
{
    for (const auto& row : mRows)
        if (row->key == key)
            return row.get();
    return nullptr;
}
}
