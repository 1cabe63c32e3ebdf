// PNG files are checked before DevIL decodes them.

#include "Core/Base/Stream.h"
#include "Core/Render/ImageDataDevil.h"
#include "Tests/Support/ImageFiles.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using render::ImageDataDevil;
using ::test::LogCapture;

// Damaged PNG files (some of which make DevIL loop forever) are refused by
// their chunk layout before DevIL sees them; sound ones still decode. The
// copies are cut at and flipped in spread-out places of a PNG of our own
// encoder and of one written by ImageMagick.
TEST(PngLayoutTest, DamagedCopiesAreRefusedAndSoundFilesDecode)
{
    std::vector<uint32_t> pattern(24 * 24);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    ::test::TempFolder folder;
    ASSERT_TRUE(::test::RunConvert("-size 24x24 gradient:red-blue " + folder / "magick.png"));
    const std::pair<const char*, std::string> sources[] = {
        {"own encoder", ::test::EncodePng(24, 24, pattern)}, {"ImageMagick", folder.Read("magick.png")}};
    auto load = [](const std::string& bytes) {
        base::MemoryStream stream(bytes.data(), static_cast<unsigned>(bytes.size()));
        ImageDataDevil decoder;
        const LWResultEnum result = decoder.Load(stream, L".png");
        EXPECT_EQ(decoder.mWidth, Failed(result) ? 0 : 24);
        return result;
    };
    for (const auto& [name, png] : sources)
    {
        SCOPED_TRACE(name);
        ASSERT_GT(png.size(), 120u);
        EXPECT_EQ(load(png), LWResultEnum::Ok);
        for (size_t k = 0; k < 120; ++k)
        {
            const size_t at = k * png.size() / 120;
            std::string flipped = png;
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << (k % 8)));
            const std::pair<std::string, std::string> damaged[] = {{"flipped at ", flipped},
                                                                   {"cut at ", png.substr(0, at)}};
            for (const auto& [how, bytes] : damaged)
            {
                SCOPED_TRACE(how + std::to_string(at));
                LogCapture::Clear();
                EXPECT_EQ(load(bytes), LWResultEnum::Error);
                EXPECT_TRUE(bytes.empty() || LogCapture::Contains(L"PNG refused: "));
            }
        }
    }
}
}
