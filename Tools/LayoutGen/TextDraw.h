#pragma once

// Labels rendered with FreeType through Cairo in the DejaVu faces the game's
// bitmap fonts come from. Hinting is off so the output does not depend on
// the machine's font settings.

#include "Palette.h"
#include "Source.h"

#include <cairo.h>

#include <string>

namespace layoutgen
{
enum class Align
{
    Left,
    Centre,
    Right
};

struct LabelStyle
{
    std::string face = "sans-bold"; // sans, sans-bold, serif, serif-bold, condensed, condensed-bold, mono
    double size = 24;               // pixels
    Colour colour;
    Align align = Align::Centre;
    bool outlined = false;
    Colour outline;
};

// True for the face names above.
bool IsKnownFace(const std::string& face);

// The smallest text size readable on the 1024 x 768 canvas.
constexpr double kSmallestTextSize = 14;

enum class LabelResult
{
    Drawn,
    NoFace,  // the face file cannot be opened
    TooLong  // the text does not fit its box even at the smallest size
};

// Draws text (lines split at the two characters "\n") in the box, centred
// vertically; a line wider than the box is drawn smaller until it fits.
LabelResult DrawLabel(cairo_t* cr, const std::string& text, const Box& box, const LabelStyle& style);
}
