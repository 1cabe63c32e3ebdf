#pragma once

#include "Core/Widget/Frame.h"

#include <string>

namespace framework
{
// The board that "--pack" shows instead of the game: showing it packs the
// loose files of every mounted prefix into that prefix's archive. It draws
// nothing.
class PackScreen : public widget::BaseBoard
{
public:
    // `argument` is the value that followed "--pack"; kept, not used.
    explicit PackScreen(const std::wstring& argument) : mArgument(argument) {}

    LWResultEnum Init(const math::RectF& canvas) override;

private:
    std::wstring mArgument;
};
}
