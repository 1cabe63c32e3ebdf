#pragma once

// The root board's six fonts as the screens take them: counted handles of
// the shared "pz/data/fonts/..." resources, the same objects the root board
// loaded.

#include "Core/Resource/ResourcePtr.h"

#include <cstddef>

namespace zv
{
// Indices into the root board's font list.
enum ScreenFont : size_t
{
    ScreenFontLabel = 0,   // "main_32_1": button labels
    ScreenFontSmall = 1,   // "main_32_2": the profiles screen, descriptions, idle tabs, the unlock message
    ScreenFontTab = 2,     // "main_42_1": a tab's first label
    ScreenFontTitle = 4,   // "main_80": captions and titles
    ScreenFontDefault = 5, // "main_42_3": every screen's default
};

resource::ResourcePtr screenFont(ScreenFont which);
}
