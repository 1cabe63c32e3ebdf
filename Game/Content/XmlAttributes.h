#pragma once

// Reading the game's XML attributes, which hold UTF-8 text.

#include <string>

namespace tinyxml2
{
class XMLElement;
}

namespace zv
{
// The attribute as text; empty when it is missing.
std::string narrowAttribute(const tinyxml2::XMLElement& element, const char* name);
// The same, widened from UTF-8.
std::wstring wideAttribute(const tinyxml2::XMLElement& element, const char* name);
}
