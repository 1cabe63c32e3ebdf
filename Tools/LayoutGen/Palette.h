#pragma once

// The game's one palette: named colours read from palette.txt, and the
// colour values of the sources (a name, #rrggbb or #rrggbbaa).

#include "Source.h"

#include <map>
#include <string>

namespace layoutgen
{
struct Colour
{
    double r = 0, g = 0, b = 0, a = 1;

    // Towards white (amount > 0) or black (amount < 0), alpha kept.
    Colour Shade(double amount) const;
    Colour WithAlpha(double alpha) const { return {r, g, b, alpha}; }
};

class Palette
{
public:
    // "colour <name> <value>" statements; anything else is an error.
    void Read(const std::vector<Statement>& statements);

    // A colour word of a statement; unknown names and bad values are errors.
    Colour Parse(const std::string& value, const Statement& at) const;
    // The attribute key of the statement, or the palette colour fallbackName.
    Colour Get(const Statement& at, const std::string& key, const std::string& fallbackName) const;

private:
    std::map<std::string, Colour> mColours;
};
}
