/*
 * Builds a table of named colours and resolves colour words against it. Read passes each value
 * through Parse, the same routine Get uses for attributes, so a palette line may name a colour
 * from an earlier line but not from a later one.
 */
#include "Palette.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace layoutgen
{
Colour Colour::Shade(double amount) const
{
    // Each channel moves a fraction of the way to 1 or 0: 0.4 becomes 0.7 with amount 0.5, and 0.2
    // with -0.5.
    auto mix = [amount](double c) { return amount >= 0 ? c + (1 - c) * amount : c * (1 + amount); };
    return {mix(r), mix(g), mix(b), a};
}

void Palette::Read(const std::vector<Statement>& statements)
{
    for (const Statement& s : statements)
    {
        if (s.keyword != "colour")
            s.Fail("the palette holds only 'colour <name> <value>' lines");
        s.ExpectWords(2);
        const std::string& name = s.Word(0, "a name");
        // Parse takes a leading '#' as the mark of a hex value, so such a name could not be looked
        // up.
        if (name.front() == '#')
            s.Fail("a colour name does not start with '#'");
        if (!mColours.emplace(name, Parse(s.Word(1, "a value"), s)).second)
            s.Fail("colour '" + name + "' is defined twice");
        s.CheckAllRead();
    }
}

Colour Palette::Parse(const std::string& value, const Statement& at) const
{
    if (value.empty() || value.front() != '#')
    {
        auto it = mColours.find(value);
        if (it == mColours.end())
            at.Fail("no colour '" + value + "' in the palette");
        return it->second;
    }
    const std::string hex = value.substr(1);
    const bool valid = (hex.size() == 6 || hex.size() == 8) &&
                       std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!valid)
        at.Fail("'" + value + "' is not #rrggbb or #rrggbbaa");
    // Two hex digits scale to 0..1: "80" is 128 / 255, about 0.502.
    auto channel = [&hex](size_t i) { return std::strtol(hex.substr(i, 2).c_str(), nullptr, 16) / 255.0; };
    return {channel(0), channel(2), channel(4), hex.size() == 8 ? channel(6) : 1.0};
}

Colour Palette::Get(const Statement& at, const std::string& key, const std::string& fallbackName) const
{
    return Parse(at.Text(key, fallbackName), at);
}
}
