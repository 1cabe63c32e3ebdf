#pragma once

// Numbers as the screens show them to the player.

#include <string>

namespace zv
{
// Decimal, without separators.
std::wstring decimalText(int value);
// The formatter's default float conversion: 20.0 is "20", 12.5 is "12.5".
std::wstring floatText(float value);
}
