#pragma once

// The semicolon-separated data sheets (towers, units, ammo) as XML: the
// first line names the columns, every later line becomes a `unit` element
// with one attribute per column, and a row whose "parent" names an earlier
// top-level row's "id" goes inside that row.

#include <string>

namespace tinyxml2
{
class XMLDocument;
class XMLElement;
}

namespace zv
{
// Reads the sheet at path (UTF-8) through the file manager and appends its
// rows under sheet, created in document. A missing file adds nothing.
void loadSheetToXML(const std::string& path, tinyxml2::XMLElement* sheet, tinyxml2::XMLDocument& document);
// The same for a sheet's text; source names it in log lines.
void appendSheetRows(const std::string& text, const std::wstring& source, tinyxml2::XMLElement* sheet,
                     tinyxml2::XMLDocument& document);
}
