/*
 * Turns the bytes of a picture file into 32-bit pixels in two steps. Load reads the whole stream,
 * lets the format's layout check refuse it, then starts DevIL and leaves mPixels pointing into the
 * image DevIL holds. Fill copies those pixels to the caller's memory, marks the solid ones in the
 * mask and shuts DevIL down, so one Load serves one Fill. Failures inside Load go through Fail,
 * which releases the image and leaves a 0 x 0 size.
 */
#include "Core/Render/ImageDataDevil.h"

#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Render/BmpLayout.h"
#include "Core/Render/JpegLayout.h"
#include "Core/Render/PngLayout.h"

#include <IL/il.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace render
{
namespace
{
constexpr unsigned kAlphaThreshold = 50;

// DevIL's allocations: one larger than the pixels of the largest texture
// (16384 x 16384 x 4 bytes) is refused, so a damaged header that claims a
// huge picture fails the load instead of taking the memory.
constexpr size_t kMaxAllocation = size_t(16384) * 16384 * 4;

void* ILAPIENTRY Allocate(const ILsizei size)
{
    return size > kMaxAllocation ? nullptr : std::malloc(size);
}

void ILAPIENTRY Release(const void* block)
{
    std::free(const_cast<void*>(block));
}

// Damaged files of some formats make DevIL loop forever (PNG), spin for
// very long (JPEG) or read outside the file (BMP): their layout is checked
// first. Empty when sound.
std::string CheckLayout(ILenum type, const std::vector<unsigned char>& file)
{
    if (type == IL_PNG)
        return CheckPngLayout(file.data(), file.size());
    if (type == IL_JPG)
        return CheckJpegLayout(file.data(), file.size());
    if (type == IL_BMP)
        return CheckBmpLayout(file.data(), file.size());
    return {};
}

const wchar_t* FormatName(ILenum type)
{
    // Asked only after a refusal, and CheckLayout refuses nothing but these three formats, so the
    // last case can only be BMP.
    return type == IL_PNG ? L"PNG" : type == IL_JPG ? L"JPEG" : L"BMP";
}

ILenum TypeOf(const std::wstring& suffix)
{
    static const struct
    {
        const wchar_t* suffix;
        ILenum type;
    } kTypes[] = {{L".bmp", IL_BMP}, {L".dds", IL_DDS}, {L".gif", IL_GIF},
                  {L".jpg", IL_JPG}, {L".png", IL_PNG}, {L".tga", IL_TGA}};
    // Only the first four characters count: ".pngx" matches ".png", while ".jpeg" matches nothing
    // because ".jpe" differs from ".jpg".
    for (const auto& entry : kTypes)
        if (suffix.compare(0, 4, entry.suffix) == 0)
            return entry.type;
    return IL_TYPE_UNKNOWN;
}
}

ImageDataDevil::~ImageDataDevil()
{
    ReleaseImage();
}

void ImageDataDevil::ReleaseImage()
{
    // The flag lets Load, Fail, Fill and the destructor call this in turn without a second
    // shutdown. mPixels is cleared below because it points into the deleted image.
    if (!mStarted)
        return;
    ilDeleteImages(1, &mImage);
    ilShutDown();
    mStarted = false;
    mPixels = nullptr;
}

LWResultEnum ImageDataDevil::Fail()
{
    ReleaseImage();
    mWidth = mHeight = 0;
    return LWResultEnum::Error;
}

LWResultEnum ImageDataDevil::Load(base::Stream& stream, const std::wstring& suffix)
{
    ReleaseImage();
    std::vector<unsigned char> file(stream.Size());
    stream.Seek(0, base::SeekOrigin::Begin);
    if (file.empty() || stream.Read(file.data(), static_cast<unsigned>(file.size())) != file.size())
        return Fail();
    const ILenum type = TypeOf(suffix);
    if (const std::string why = CheckLayout(type, file); !why.empty())
    {
        LW_LOG(L"%s refused: %s\n") << FormatName(type) << base::ToWide(why, base::TextEncoding::Utf8);
        return Fail();
    }
    if (type == IL_BMP)
        FillBmpPalette(file);

    ilInit();
    ilSetMemory(Allocate, Release);
    // Errors still queued in DevIL are drained, or the ilGetError tests below would blame them on
    // this file.
    while (ilGetError() != IL_NO_ERROR)
    {
    }
    ilGenImages(1, &mImage);
    ilBindImage(mImage);
    // Set before decoding, so that Fail deletes the image and shuts DevIL down when the file is
    // refused.
    mStarted = true;
    if (!ilLoadL(type, file.data(), static_cast<ILuint>(file.size())) || ilGetError() != IL_NO_ERROR)
        return Fail();
    if (!ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE) || ilGetError() != IL_NO_ERROR)
        return Fail();
    mWidth = ilGetInteger(IL_IMAGE_WIDTH);
    mHeight = ilGetInteger(IL_IMAGE_HEIGHT);
    mBytesPerPixel = ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL);
    mOriginLowerLeft = ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT;
    mPixels = ilGetData();
    if (!mPixels || mWidth <= 0 || mHeight <= 0 || (mBytesPerPixel != 3 && mBytesPerPixel != 4))
        return Fail();
    return LWResultEnum::Ok;
}

LWResultEnum ImageDataDevil::Fill(int pitch, void* bits, AlphaMask& mask)
{
    if (!mPixels)
        return LWResultEnum::Error;
    const size_t sourceRowBytes = static_cast<size_t>(mWidth) * mBytesPerPixel;
    for (int y = 0; y < mHeight; ++y)
    {
        // In a lower-left picture the first stored row is the bottom one: with height 4, target
        // row 0 takes source row 3.
        const int sourceRow = mOriginLowerLeft ? mHeight - 1 - y : y;
        const unsigned char* source = mPixels + static_cast<size_t>(sourceRow) * sourceRowBytes;
        unsigned char* target = static_cast<unsigned char*>(bits) + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < mWidth; ++x, source += mBytesPerPixel, target += 4)
        {
            const unsigned char alpha = mBytesPerPixel == 4 ? source[3] : 255;
            // Red and blue change places: the bytes become blue, green, red, alpha, which a
            // little-endian machine reads as 0xAARRGGBB.
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
            target[3] = alpha;
            // The mask is indexed by width, not pitch: at width 100, pixel x 5, y 2 is entry 205.
            // Alpha 50 sets the entry; 49 leaves it as it was.
            if (alpha >= kAlphaThreshold)
                mask[static_cast<size_t>(y) * mWidth + x] = true;
        }
    }
    ReleaseImage();
    return LWResultEnum::Ok;
}
}
