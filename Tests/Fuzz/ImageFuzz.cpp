// The image files DevIL decodes (PNG after its layout check, JPEG, GIF, TGA,
// BMP) through the same decoder class the renderer uses. The first byte picks
// the file's suffix, the rest is the file; decoded pixels are written into a
// buffer of the image's size as a texture would take them.

#include "Core/Base/Stream.h"
#include "Core/Render/ImageDataDevil.h"

#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const wchar_t* const kSuffixes[] = {L".png", L".jpg", L".gif", L".tga", L".bmp"};
    if (size < 1)
        return 0;
    const wchar_t* suffix = kSuffixes[data[0] % std::size(kSuffixes)];
    base::MemoryStream stream(data + 1, static_cast<unsigned>(size - 1));
    render::ImageDataDevil image;
    if (Failed(image.Load(stream, suffix)))
        return 0;
    const int pitch = image.mWidth * 4;
    std::vector<unsigned char> bits(static_cast<size_t>(pitch) * image.mHeight);
    render::AlphaMask mask(static_cast<size_t>(image.mWidth) * image.mHeight);
    (void)image.Fill(pitch, bits.data(), mask); // Error only without decoded pixels
    return 0;
}
