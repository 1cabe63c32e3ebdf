/*
 * Reads name and value pairs from child elements into two maps, one of floats and one of printed
 * texts, and looks them up by name. Both maps are written together, so they hold the same names.
 */
#include "Game/Map/ParamTable.h"

#include "Core/Base/StringFormatter.h"
#include "Game/Content/WholeNumbers.h"
#include "Game/Content/XmlAttributes.h"

#include <tinyxml2.h>

namespace zv
{
ParamTable::ParamTable(const tinyxml2::XMLElement& element)
{
    for (const tinyxml2::XMLElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        addParam(*child);
}

void ParamTable::addParam(const tinyxml2::XMLElement& child)
{
    const std::wstring name = wideAttribute(child, "name");
    float value = 0.0f;
    if (child.QueryFloatAttribute("value", &value) != tinyxml2::XML_SUCCESS)
        value = 0.0f;
    base::FormatSpec<wchar_t> text(0, 0);
    // The text is printed from the parsed float, so it can differ from the attribute's spelling.
    text.PutFloat(value);
    mFloats[name] = value;
    mTexts[name] = text.Text();
}

float ParamTable::getFloat(const std::wstring& name) const
{
    // Uses find because operator[] would insert the missing name and is not allowed in a const
    // method.
    auto it = mFloats.find(name);
    return it == mFloats.end() ? 0.0f : it->second;
}

int ParamTable::getInt(const std::wstring& name) const
{
    return truncatedInt(getFloat(name));
}

std::wstring ParamTable::getString(const std::wstring& name) const
{
    auto it = mTexts.find(name);
    return it == mTexts.end() ? std::wstring() : it->second;
}
}
