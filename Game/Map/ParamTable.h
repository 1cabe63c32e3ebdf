#pragma once

// The name/value parameters of a route point, a build spot or an upgrade
// step: one per child element ("name", "value"), each value kept as a float
// and as text. A later child with the same name replaces the earlier one.

#include <map>
#include <string>

namespace tinyxml2
{
class XMLElement;
}

namespace zv
{
class ParamTable
{
public:
    ParamTable() = default;
    // Every child element of element, whatever its name.
    explicit ParamTable(const tinyxml2::XMLElement& element);

    // One child: "name" as text, "value" as a float (0 when unreadable).
    void addParam(const tinyxml2::XMLElement& child);
    // 0 for a name the table does not hold.
    float getFloat(const std::wstring& name) const;
    // The value truncated toward zero and held to the int range (0 for not
    // a number): a damaged level's value must not overflow the int.
    int getInt(const std::wstring& name) const;
    // The value printed as a float; empty for a name the table does not hold.
    std::wstring getString(const std::wstring& name) const;

private:
    std::map<std::wstring, float> mFloats;
    std::map<std::wstring, std::wstring> mTexts;
};
}
