/*
 * Both functions run the number through a fresh formatter with zero settings and return its text.
 */
#include "Game/Screens/ScreenText.h"

#include "Core/Base/StringFormatter.h"

namespace zv
{
std::wstring decimalText(int value)
{
    base::FormatSpec<wchar_t> text(0, 0);
    text.PutInt(value);
    return text.Text();
}

std::wstring floatText(float value)
{
    base::FormatSpec<wchar_t> text(0, 0);
    text.PutFloat(value);
    return text.Text();
}
}
