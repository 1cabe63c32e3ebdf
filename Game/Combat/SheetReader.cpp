/*
 * Turns semicolon-separated text into XML elements. The first line that is not blank names the
 * columns, and each later one becomes a "unit" element with one attribute per named column. Rows
 * are attached in the order read, so a parent row has to come before its children. The document
 * passed in must be the one that owns the sheet element.
 */
#include "Game/Combat/SheetReader.h"

#include "Core/File/FileHelpers.h"
#include "Core/Base/Log.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Base/Tokenizer.h"

#include <tinyxml2.h>

#include <algorithm>
#include <vector>

namespace zv
{
namespace
{
// The next line of text without its line end and one trailing '\r'.
bool nextLine(const std::string& text, size_t& start, std::string& line)
{
    // Text that ends in a line feed yields no extra empty line, because start then equals the
    // size.
    if (start >= text.size())
        return false;
    const size_t end = text.find('\n', start);
    line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

bool isBlank(const std::string& line)
{
    return line.find_first_not_of(" \t") == std::string::npos;
}

std::vector<std::string> splitFields(const std::string& line)
{
    std::vector<std::string> fields;
    base::Tokenizer tokens(line, ';', false);
    std::string field;
    while (tokens.NextToken(&field))
        fields.push_back(field);
    return fields;
}

// Under the first top-level row with that id; the sheet itself when none has it.
tinyxml2::XMLElement* parentFor(tinyxml2::XMLElement* sheet, int parentId)
{
    if (parentId == -1)
        return sheet;
    // Only direct children of the sheet are searched, so a row already placed under a parent
    // cannot be a parent itself. A row without an id counts as id 0.
    for (tinyxml2::XMLElement* row = sheet->FirstChildElement(); row; row = row->NextSiblingElement())
        if (row->IntAttribute("id", 0) == parentId)
            return row;
    return sheet;
}
}

void loadSheetToXML(const std::string& path, tinyxml2::XMLElement* sheet, tinyxml2::XMLDocument& document)
{
    const std::wstring widePath = base::ToWide(path, base::TextEncoding::Utf8);
    appendSheetRows(file::ReadTextFile(widePath), widePath, sheet, document);
}

void appendSheetRows(const std::string& text, const std::wstring& source, tinyxml2::XMLElement* sheet,
                     tinyxml2::XMLDocument& document)
{
    size_t start = 0;
    std::string line;
    std::vector<std::string> header;
    // Blank lines are counted too, so the number in the log matches the line in the source.
    for (int lineNumber = 1; nextLine(text, start, line); ++lineNumber)
    {
        if (isBlank(line))
            continue;
        if (header.empty())
        {
            header = splitFields(line);
            continue;
        }
        // Decimal commas become points, "1,5" turning into "1.5", so that the attributes can be
        // read as numbers. This touches text fields as well, but not the header.
        std::replace(line.begin(), line.end(), ',', '.');
        const std::vector<std::string> fields = splitFields(line);
        if (fields.size() > header.size())
            LW_LOG(L"%s(%d): %d fields beyond the header's columns ignored.\n")
                << source << lineNumber << static_cast<int>(fields.size() - header.size());
        tinyxml2::XMLElement* row = document.NewElement("unit");
        // A short row simply lacks the attributes of its missing columns.
        const size_t count = std::min(fields.size(), header.size());
        for (size_t i = 0; i < count; ++i)
            if (!header[i].empty()) // an unnamed column names no attribute
                row->SetAttribute(header[i].c_str(), fields[i].c_str());
        // The parent is looked up before the row is inserted, so a row whose parent equals its own
        // id cannot find itself.
        parentFor(sheet, row->IntAttribute("parent", -1))->InsertEndChild(row);
    }
}
}
