// A bitmap font's ".fnt" document as BMFont parses it, then text laid out
// with the glyphs and kerning pairs it read. Page images are not loaded: each
// page the file names gets an empty image.

#include "Core/Render/BMFont.h"
#include "Core/Render/Image.h"
#include "Core/Render/TextLayout.h"

#include <string>

namespace
{
class FontWithoutPages : public render::BMFont
{
protected:
    LWResultEnum LoadPage(const std::wstring&, std::unique_ptr<render::Image>& out) override
    {
        out = std::make_unique<render::Image>();
        return LWResultEnum::Ok;
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FontWithoutPages font;
    (void)font.Parse(std::string(reinterpret_cast<const char*>(data), size)); // keeps what it read before a fault
    render::TextFormat wrapped;
    wrapped.mMaxWidth = 120.0f;
    wrapped.mFallback = L'?';
    wrapped.mAutoWidth = false;
    math::Point2 extent;
    for (const render::TextFormat& format : {render::TextFormat(), wrapped})
        for (const wchar_t* text : {L"Mossgate Rampart\nWave 12", L"AVAWAy\u00e9\u00fc\u0416 \t\u20ac"})
            (void)font.DrawText(nullptr, nullptr, text, format, &extent); // measures only: Ok without a context
    return 0;
}
