/*
 * Chooses a decoder and runs its Load at once, leaving the caller to call Fill. Pixels in memory
 * are tested first, so the suffix is ignored for them. The caller owns the result and must tell
 * two failures apart: null for an unknown suffix, a decoder without a size for a file that could
 * not be read.
 */
#include "Core/Render/ImageLoader.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Render/ImageDataDDS.h"
#include "Core/Render/ImageDataDevil.h"
#include "Core/Render/ImageDataRaw.h"

namespace render
{
namespace
{
// Suffixes are compared exactly, on their first four characters.
bool SuffixIs(const std::wstring& suffix, const wchar_t* expected)
{
    return suffix.compare(0, 4, expected) == 0;
}
}

std::unique_ptr<ImageData> ImageLoader::Load(base::Stream& stream, const std::wstring& suffix,
                                             const base::ImageInfo* description)
{
    std::unique_ptr<ImageData> image;
    if (description && description->mPixelsInMemory)
        image = std::make_unique<ImageDataRaw>(*description);
    else if (SuffixIs(suffix, L".dds"))
        image = std::make_unique<ImageDataDDS>();
    else if (SuffixIs(suffix, L".bmp") || SuffixIs(suffix, L".jpg") || SuffixIs(suffix, L".gif") ||
             SuffixIs(suffix, L".png") || SuffixIs(suffix, L".tga"))
        image = std::make_unique<ImageDataDevil>();
    // A failed decoder reports a 0 x 0 image, which no texture accepts.
    if (image)
        (void)image->Load(stream, suffix);
    return image;
}
}
