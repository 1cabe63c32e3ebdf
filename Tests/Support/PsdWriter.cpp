/*
 * Assembles a layered Photoshop document as a byte string, with numbers stored high byte first.
 * For each layer a record and its channel data are built side by side in two strings, because the
 * format wants every record before the first channel's pixels. The joined layer block is measured
 * before it is written, since its lengths precede it. Folders are ordinary records without pixels
 * that carry an extra divider block, so the caller's layer order decides the nesting.
 */
#include "Tests/Support/PsdWriter.h"

namespace test
{
namespace
{
void Put16(std::string& out, uint16_t v)
{
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, static_cast<uint16_t>(v >> 16));
    Put16(out, static_cast<uint16_t>(v));
}

// PackBits with runs of three or more repeated bytes and literals between.
std::string PackRow(const std::vector<uint8_t>& row)
{
    // A run is stored as 257 - run and the byte, literals as count - 1 and the bytes: 5 5 5 7 8
    // becomes FE 05 01 07 08. Both kinds stop at 128, the most one header byte can express.
    std::string out;
    size_t i = 0;
    while (i < row.size())
    {
        size_t run = 1;
        while (i + run < row.size() && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 3)
        {
            out += static_cast<char>(257 - run);
            out += static_cast<char>(row[i]);
            i += run;
            continue;
        }
        size_t start = i;
        // Literals end where three equal bytes begin. No such triple starts at the first byte, as
        // the run test has just failed, so at least one byte is consumed and the outer loop
        // advances.
        while (i < row.size() && i - start < 128 &&
               !(i + 2 < row.size() && row[i] == row[i + 1] && row[i] == row[i + 2]))
            ++i;
        out += static_cast<char>(i - start - 1);
        out.append(reinterpret_cast<const char*>(row.data() + start), i - start);
    }
    return out;
}

std::string ChannelData(const PsdLayerSpec& layer, int shift, bool rle)
{
    std::string out;
    // The compression word leads each channel: 0 for raw, 1 for PackBits.
    Put16(out, rle ? 1 : 0);
    std::vector<std::vector<uint8_t>> rows(layer.height);
    for (int y = 0; y < layer.height; ++y)
        for (int x = 0; x < layer.width; ++x)
            rows[y].push_back(static_cast<uint8_t>(layer.pixels[y * layer.width + x] >> shift));
    if (!rle)
    {
        for (const auto& row : rows)
            out.append(row.begin(), row.end());
        return out;
    }
    // The lengths of all rows must come before the first packed row, so the packed bytes wait in a
    // separate string.
    std::string packed;
    for (const auto& row : rows)
    {
        std::string p = PackRow(row);
        Put16(out, static_cast<uint16_t>(p.size()));
        packed += p;
    }
    return out + packed;
}
}

std::string WritePsd(int width, int height, const std::vector<PsdLayerSpec>& layers, bool rle)
{
    std::string records;
    std::string channels;
    for (const PsdLayerSpec& layer : layers)
    {
        // Channel order as Photoshop writes it: transparency first, then R, G, B.
        std::vector<std::pair<int16_t, int>> ids;
        // Each pair is a channel id and the shift that brings its byte down from 0xAARRGGBB; id -1
        // is transparency.
        if (layer.alpha)
            ids.push_back({-1, 24});
        ids.push_back({0, 16});
        ids.push_back({1, 8});
        ids.push_back({2, 0});
        Put32(records, static_cast<uint32_t>(layer.top));
        Put32(records, static_cast<uint32_t>(layer.left));
        Put32(records, static_cast<uint32_t>(layer.top + layer.height));
        Put32(records, static_cast<uint32_t>(layer.left + layer.width));
        Put16(records, static_cast<uint16_t>(ids.size()));
        for (auto [id, shift] : ids)
        {
            std::string data = ChannelData(layer, shift, rle);
            Put16(records, static_cast<uint16_t>(id));
            // The size includes the two-byte compression word, so a folder record with no pixels
            // still has 2 here.
            Put32(records, static_cast<uint32_t>(data.size()));
            channels += data;
        }
        records += "8BIMnorm";
        records += static_cast<char>(layer.opacity);
        // Clipping, flags and a filler byte; the explicit length keeps the zeros.
        records += std::string("\0\x08\0", 3);

        std::string extra;
        Put32(extra, 0); // no mask
        Put32(extra, 0); // no blending ranges
        // The name's length takes one byte, so names must stay within 255 bytes. Length byte and
        // name are padded together to a multiple of 4: "Hill" takes 5 bytes and gets 3 zeros.
        extra += static_cast<char>(layer.name.size());
        extra += layer.name;
        while (extra.size() % 4 != 0)
            extra += '\0';
        if (!layer.unicodeName.empty())
        {
            extra += "8BIMluni";
            // The block holds a four-byte count and two bytes per UTF-16 unit.
            Put32(extra, static_cast<uint32_t>(4 + 2 * layer.unicodeName.size()));
            Put32(extra, static_cast<uint32_t>(layer.unicodeName.size()));
            for (char16_t unit : layer.unicodeName)
                Put16(extra, unit);
        }
        if (layer.kind != PsdLayerSpec::Pixels)
        {
            extra += "8BIMlsct";
            // Twelve bytes: the divider type, a signature and the blend mode key. Type 1 is an
            // open folder, 3 the hidden divider that closes it.
            Put32(extra, 12);
            Put32(extra, layer.kind == PsdLayerSpec::GroupStart ? 1 : 3);
            extra += "8BIMpass";
        }
        Put32(records, static_cast<uint32_t>(extra.size()));
        records += extra;
    }

    std::string layerInfo;
    // A negative count tells readers that the merged picture's first extra channel is its
    // transparency, matching the four channels declared below; three layers give -3.
    Put16(layerInfo, static_cast<uint16_t>(-static_cast<int16_t>(layers.size())));
    layerInfo += records + channels;
    if (layerInfo.size() % 2)
        layerInfo += '\0';

    std::string out = "8BPS";
    Put16(out, 1);
    out.append(6, '\0');
    Put16(out, 4);
    Put32(out, static_cast<uint32_t>(height));
    Put32(out, static_cast<uint32_t>(width));
    Put16(out, 8);
    Put16(out, 3);
    Put32(out, 0); // colour mode data
    Put32(out, 0); // image resources
    // The outer length also covers the layer block's own length field and the global mask's, 4
    // bytes each.
    Put32(out, static_cast<uint32_t>(layerInfo.size() + 8));
    Put32(out, static_cast<uint32_t>(layerInfo.size()));
    out += layerInfo;
    Put32(out, 0); // global mask
    // The merged picture: raw, all zero.
    Put16(out, 0);
    // Four planes, one byte per pixel in each.
    out.append(static_cast<size_t>(width) * height * 4, '\0');
    return out;
}

PsdLayerSpec SolidLayer(const std::string& name, int left, int top, int width, int height, uint32_t color)
{
    PsdLayerSpec layer;
    layer.name = name;
    layer.left = left;
    layer.top = top;
    layer.width = width;
    layer.height = height;
    // Alpha stays on by default, so the colour's top byte fills the transparency channel:
    // 0xFF...... is opaque.
    layer.pixels.assign(static_cast<size_t>(width) * height, color);
    return layer;
}

PsdLayerSpec GroupStart(const std::string& name)
{
    PsdLayerSpec layer;
    layer.kind = PsdLayerSpec::GroupStart;
    layer.name = name;
    return layer;
}

// Comes before the folder's layers in the list, and the matching GroupStart after them.
PsdLayerSpec GroupEnd()
{
    PsdLayerSpec layer;
    layer.kind = PsdLayerSpec::GroupEnd;
    layer.name = "</Layer group>";
    return layer;
}
}
