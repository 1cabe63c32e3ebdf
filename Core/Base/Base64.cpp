/*
 * Converts between bytes and Base64 text by regrouping bits: the encoder packs up to three bytes
 * into 24 bits and cuts them into four 6-bit indexes, and the decoder collects 6-bit values until
 * a whole byte is ready.
 */
#include "Core/Base/Base64.h"

namespace base
{
namespace
{
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DecodeChar(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
}

std::string Base64Encode(const std::vector<unsigned char>& bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
        unsigned group = bytes[i] << 16;
        if (n > 1)
            group |= bytes[i + 1] << 8;
        if (n > 2)
            group |= bytes[i + 2];
        // n bytes fill n + 1 characters and the rest is padding: the single byte 0x4D gives
        // indexes 19 and 16, so "TQ==".
        for (size_t k = 0; k < 4; ++k)
            out.push_back(k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : '=');
    }
    return out;
}

std::vector<unsigned char> Base64Decode(const std::string& text)
{
    std::vector<unsigned char> out;
    unsigned bits = 0;
    int bitCount = 0;
    for (char c : text)
    {
        int value = DecodeChar(c);
        if (value < 0)
            break; // '=' padding or anything outside the alphabet ends the data
        bits = (bits << 6) | static_cast<unsigned>(value);
        bitCount += 6;
        if (bitCount >= 8)
        {
            bitCount -= 8;
            out.push_back(static_cast<unsigned char>(bits >> bitCount));
            // Keeps just the bits not yet written, so the accumulator cannot overflow on long
            // input. After "TQ", four zero bits are left and dropped.
            bits &= (1u << bitCount) - 1;
        }
    }
    return out;
}
}
