#include "Platform/Psd/Psd.h"

#include "Platform/Win32/Files.h"

#include <algorithm>

namespace psd
{
namespace
{
constexpr int kMaxSide = 30000; // the format's own limit for width and height
constexpr uint16_t kColorModeRgb = 3;
// A layer is a picture for a texture: more pixels than this is a damaged
// record, not a layer.
constexpr size_t kMaxLayerPixels = size_t(4096) * 4096;
// PackBits packs at best 128 equal bytes into 2, so a layer's channel data
// can fill at most this many pixels per byte.
constexpr size_t kPixelsPerPackedByte = 64;

// Big-endian reads over a bounded buffer; any read past the end marks the
// reader failed and yields zeros, so parsing code checks once per section.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    bool Ok() const { return mOk; }
    size_t Position() const { return mPosition; }
    size_t Remaining() const { return mSize - mPosition; }
    void Fail() { mOk = false; mPosition = mSize; }

    const uint8_t* Take(size_t count)
    {
        if (!mOk || count > Remaining())
        {
            Fail();
            return nullptr;
        }
        const uint8_t* at = mData + mPosition;
        mPosition += count;
        return at;
    }
    void Skip(size_t count) { Take(count); }
    void SeekTo(size_t position)
    {
        if (position > mSize)
            Fail();
        else
            mPosition = position;
    }
    uint8_t U8()
    {
        const uint8_t* p = Take(1);
        return p ? p[0] : 0;
    }
    uint16_t U16()
    {
        const uint8_t* p = Take(2);
        return p ? static_cast<uint16_t>(p[0] << 8 | p[1]) : 0;
    }
    uint32_t U32()
    {
        const uint8_t* p = Take(4);
        return p ? static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3] : 0;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    bool Tag(const char* tag)
    {
        const uint8_t* p = Take(4);
        return p && std::equal(p, p + 4, reinterpret_cast<const uint8_t*>(tag));
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPosition = 0;
    bool mOk = true;
};

struct ChannelInfo
{
    int16_t id;
    uint32_t length;
};

bool Fail(std::string* error, const char* why)
{
    if (error)
        *error = why;
    return false;
}

bool Refuse(Document& document, std::string* error, const char* why)
{
    document = Document();
    Fail(error, why);
    return false;
}

bool IsKey(const uint8_t* key, const char* name)
{
    return std::equal(key, key + 4, reinterpret_cast<const uint8_t*>(name));
}

// The 'luni' block: a count of UTF-16 units, then the units, big-endian;
// trailing NULs are dropped.
void ReadUnicodeName(Reader& in, size_t blockEnd, Layer& layer)
{
    const uint32_t units = in.U32();
    if (!in.Ok() || units > (blockEnd - in.Position()) / 2)
        return;
    layer.unicodeName.clear();
    for (uint32_t i = 0; i < units; ++i)
        layer.unicodeName.push_back(static_cast<char16_t>(in.U16()));
    while (!layer.unicodeName.empty() && layer.unicodeName.back() == u'\0')
        layer.unicodeName.pop_back();
    if (!in.Ok())
        layer.unicodeName.clear();
}

// Reads the section-divider type from a record's additional information (0
// when the record is an ordinary layer) and the layer's Unicode name.
uint32_t ReadExtraBlocks(Reader& in, size_t end, Layer& layer)
{
    uint32_t divider = 0;
    while (in.Ok() && in.Position() + 12 <= end)
    {
        in.Skip(4); // "8BIM" or "8B64"
        const uint8_t* key = in.Take(4);
        uint32_t length = in.U32();
        size_t blockEnd = in.Position() + length;
        if (!in.Ok() || blockEnd > end)
            break;
        // "lsdk" is the same record for folders nested inside folders.
        bool isDivider = IsKey(key, "lsct") || IsKey(key, "lsdk");
        if (isDivider && length >= 4)
            divider = in.U32();
        else if (IsKey(key, "luni") && length >= 4)
            ReadUnicodeName(in, blockEnd, layer);
        in.SeekTo(blockEnd);
    }
    return divider;
}

bool ReadRecord(Reader& in, Layer& layer, std::vector<ChannelInfo>& channels, std::string* error)
{
    int32_t top = in.I32();
    int32_t left = in.I32();
    int32_t bottom = in.I32();
    int32_t right = in.I32();
    uint16_t channelCount = in.U16();
    if (!in.Ok() || channelCount > 56)
        return Fail(error, "damaged layer record");
    int64_t width = static_cast<int64_t>(right) - left;
    int64_t height = static_cast<int64_t>(bottom) - top;
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
        return Fail(error, "layer size out of range");
    layer.left = left;
    layer.top = top;
    layer.width = static_cast<int>(width);
    layer.height = static_cast<int>(height);
    for (uint16_t i = 0; i < channelCount; ++i)
    {
        ChannelInfo channel;
        channel.id = static_cast<int16_t>(in.U16());
        channel.length = in.U32();
        channels.push_back(channel);
    }
    if (!in.Tag("8BIM"))
        return Fail(error, "damaged layer record");
    in.Skip(4); // blend mode
    layer.opacity = in.U8();
    in.Skip(3); // clipping, flags, filler
    uint32_t extraLength = in.U32();
    size_t extraEnd = in.Position() + extraLength;
    if (!in.Ok() || extraLength > in.Remaining())
        return Fail(error, "damaged layer record");
    in.Skip(in.U32()); // layer mask
    in.Skip(in.U32()); // blending ranges
    uint8_t nameLength = in.U8();
    const uint8_t* name = in.Take(nameLength);
    if (!in.Ok() || in.Position() > extraEnd)
        return Fail(error, "damaged layer record");
    layer.name.assign(reinterpret_cast<const char*>(name), nameLength);
    in.Skip((4 - (1 + nameLength) % 4) % 4); // the name is padded to 4 bytes
    if (in.Position() > extraEnd)
        in.SeekTo(extraEnd);
    uint32_t divider = ReadExtraBlocks(in, extraEnd, layer);
    in.SeekTo(extraEnd);
    if (divider == 1 || divider == 2)
        layer.type = LayerType::GroupStart;
    else if (divider == 3)
        layer.type = LayerType::GroupEnd;
    return in.Ok() || Fail(error, "damaged layer record");
}

// PackBits: a header n in 0..127 copies n + 1 bytes, 129..255 repeats the next
// byte 257 - n times, 128 is skipped.
bool UnpackRow(const uint8_t* packed, size_t packedSize, uint8_t* row, size_t width)
{
    size_t in = 0;
    size_t out = 0;
    while (in < packedSize && out < width)
    {
        uint8_t header = packed[in++];
        if (header < 128)
        {
            size_t count = header + 1u;
            if (in + count > packedSize || out + count > width)
                return false;
            std::copy_n(packed + in, count, row + out);
            in += count;
            out += count;
        }
        else if (header > 128)
        {
            size_t count = 257u - header;
            if (in >= packedSize || out + count > width)
                return false;
            std::fill_n(row + out, count, packed[in++]);
            out += count;
        }
    }
    return out == width;
}

bool DecodeChannel(const uint8_t* data, size_t length, int width, int height, std::vector<uint8_t>& plane)
{
    if (length < 2)
        return false;
    uint16_t compression = static_cast<uint16_t>(data[0] << 8 | data[1]);
    data += 2;
    length -= 2;
    size_t w = static_cast<size_t>(width);
    size_t h = static_cast<size_t>(height);
    if (compression == 0)
    {
        if (length < w * h)
            return false;
        plane.assign(data, data + w * h);
        return true;
    }
    if (compression != 1)
        return false;
    // Every row needs its 2-byte count and at least 2 bytes per 128 pixels, so
    // the plane cannot be inflated beyond what the data can fill.
    size_t minimumRow = 2 * ((w + 127) / 128);
    if (length < h * (2 + minimumRow))
        return false;
    plane.assign(w * h, 0);
    size_t offset = 2 * h;
    for (size_t y = 0; y < h; ++y)
    {
        size_t rowBytes = static_cast<size_t>(data[2 * y] << 8 | data[2 * y + 1]);
        if (offset + rowBytes > length || !UnpackRow(data + offset, rowBytes, plane.data() + y * w, w))
            return false;
        offset += rowBytes;
    }
    return true;
}

int PictureSlot(const ChannelInfo& channel)
{
    return channel.id >= 0 && channel.id <= 2 ? channel.id : channel.id == -1 ? 3 : -1;
}

bool DecodeLayer(Reader& in, Layer& layer, const std::vector<ChannelInfo>& channels, std::string* error)
{
    size_t pixelCount = static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height);
    if (layer.type == LayerType::Pixels && pixelCount > 0)
    {
        // Bounded by the data the file holds for it and by a sane picture
        // size, before anything of the layer's size is allocated.
        uint64_t pictureBytes = 0;
        for (const ChannelInfo& channel : channels)
            if (PictureSlot(channel) >= 0)
                pictureBytes += channel.length;
        if (pixelCount > kMaxLayerPixels || pixelCount > pictureBytes * kPixelsPerPackedByte)
            return Fail(error, "layer larger than its data or a picture may be");
    }
    std::vector<uint8_t> planes[4]; // R, G, B, A
    for (const ChannelInfo& channel : channels)
    {
        const uint8_t* data = in.Take(channel.length);
        if (!data)
            return Fail(error, "layer channel data cut short");
        int slot = PictureSlot(channel);
        if (slot < 0 || layer.type != LayerType::Pixels || pixelCount == 0)
            continue; // masks and the channels of group records are not part of the picture
        if (!DecodeChannel(data, channel.length, layer.width, layer.height, planes[slot]))
            return Fail(error, "damaged or unsupported layer channel data");
    }
    if (layer.type != LayerType::Pixels || pixelCount == 0)
        return true;
    layer.pixels.resize(pixelCount);
    for (size_t i = 0; i < pixelCount; ++i)
    {
        uint32_t r = planes[0].empty() ? 0 : planes[0][i];
        uint32_t g = planes[1].empty() ? 0 : planes[1][i];
        uint32_t b = planes[2].empty() ? 0 : planes[2][i];
        uint32_t a = planes[3].empty() ? 255 : planes[3][i];
        layer.pixels[i] = a << 24 | r << 16 | g << 8 | b;
    }
    return true;
}
}

bool ParseDocument(const uint8_t* data, size_t size, Document& document, std::string* error)
{
    document = Document();
    Reader in(data, size);
    if (!in.Tag("8BPS") || in.U16() != 1)
        return Refuse(document, error, "not a layered document");
    in.Skip(6);
    in.U16(); // channels of the merged picture
    uint32_t height = in.U32();
    uint32_t width = in.U32();
    uint16_t depth = in.U16();
    uint16_t mode = in.U16();
    if (!in.Ok())
        return Refuse(document, error, "header cut short");
    if (depth != 8 || mode != kColorModeRgb)
        return Refuse(document, error, "only 8-bit RGB documents are supported");
    in.Skip(in.U32()); // colour mode data
    in.Skip(in.U32()); // image resources
    uint32_t layerAndMaskLength = in.U32();
    if (!in.Ok() || layerAndMaskLength > in.Remaining())
        return Refuse(document, error, "sections cut short");
    document.width = static_cast<int>(std::min<uint32_t>(width, kMaxSide));
    document.height = static_cast<int>(std::min<uint32_t>(height, kMaxSide));
    if (layerAndMaskLength == 0)
        return true;
    uint32_t layerInfoLength = in.U32();
    if (!in.Ok() || layerInfoLength > in.Remaining())
        return Refuse(document, error, "layer section cut short");
    if (layerInfoLength == 0)
        return true;
    int16_t rawCount = static_cast<int16_t>(in.U16());
    size_t count = static_cast<size_t>(rawCount < 0 ? -rawCount : rawCount);
    // A record takes at least 34 bytes, which bounds the count by the file.
    if (!in.Ok() || count * 34 > in.Remaining())
        return Refuse(document, error, "layer count out of range");

    std::vector<std::vector<ChannelInfo>> channels(count);
    document.layers.resize(count);
    bool ok = true;
    for (size_t i = 0; ok && i < count; ++i)
        ok = ReadRecord(in, document.layers[i], channels[i], error);
    for (size_t i = 0; ok && i < count; ++i)
        ok = DecodeLayer(in, document.layers[i], channels[i], error);
    if (!ok)
    {
        document = Document();
        return false;
    }
    return true;
}

bool LoadDocument(const std::wstring& path, Document& document, std::string* error)
{
    document = Document();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Refuse(document, error, "cannot open the file");
    DWORD size = GetFileSize(file, nullptr);
    if (size == INVALID_FILE_SIZE)
    {
        CloseHandle(file);
        return Refuse(document, error, "cannot read the file");
    }
    std::vector<uint8_t> bytes(size);
    DWORD read = 0;
    BOOL ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    if (!ok || read != bytes.size())
        return Refuse(document, error, "cannot read the file");
    return ParseDocument(bytes.data(), bytes.size(), document, error);
}
}
