/*
 * Reads attributes of an XML element as strings; a missing attribute comes back as an empty
 * string, so callers cannot tell it from an empty one.
 */
#include "Game/Content/XmlAttributes.h"

#include "Core/Base/TextEncoding.h"

#include <tinyxml2.h>

namespace zv
{
std::string narrowAttribute(const tinyxml2::XMLElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value ? std::string(value) : std::string();
}

std::wstring wideAttribute(const tinyxml2::XMLElement& element, const char* name)
{
    return base::ToWide(narrowAttribute(element, name), base::TextEncoding::Utf8);
}
}
