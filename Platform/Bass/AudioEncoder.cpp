/*
 * Packs interleaved float samples into the bytes of a complete WAV or Ogg Vorbis file, returned in
 * memory. The WAV path writes a 44-byte header and then the samples as 16-bit integers. The Vorbis
 * path feeds the samples to the encoder in chunks; its blocks become packets, and the packets are
 * gathered into Ogg pages that are appended in order.
 */
#include "Platform/Bass/AudioEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>

namespace bass
{
namespace
{
void Put(std::vector<unsigned char>& out, uint32_t value, int bytes)
{
    // Lowest byte first, as RIFF wants it: 1000 in two bytes goes out as E8 03.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void PutTag(std::vector<unsigned char>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

void AppendPage(std::vector<unsigned char>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
}

std::vector<unsigned char> EncodeWav16(const std::vector<float>& samples, int channels, int rate)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<unsigned char> out;
    PutTag(out, "RIFF");
    // Counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk, 8 of the data
    // chunk's header, then the samples.
    Put(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put(out, 16, 4);
    Put(out, 1, 2); // integer PCM
    Put(out, channels, 2);
    Put(out, rate, 4);
    // Bytes per second, followed by bytes per frame: stereo at 44100 Hz gives 176400 and 4.
    Put(out, rate * channels * 2, 4);
    Put(out, channels * 2, 2);
    Put(out, 16, 2);
    PutTag(out, "data");
    Put(out, dataBytes, 4);
    for (float s : samples)
    {
        // Clamped first, as a value beyond full scale would not fit the int16_t: 1.5 gives 32767
        // and -1.5 gives -32767.
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        Put(out, static_cast<uint32_t>(static_cast<int16_t>(v)), 2);
    }
    return out;
}

std::vector<unsigned char> EncodeOggVorbis(const std::vector<float>& samples, int channels, int rate, float quality,
                                           int serial)
{
    std::vector<unsigned char> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0)
    {
        // The info needs clearing even after a failed setup; the caller sees the failure as an
        // empty result.
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing closes the page after the headers, because Vorbis audio has to begin on a fresh
    // page.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    const size_t frames = samples.size() / channels;
    const size_t kChunk = 1024;
    bool ended = false;
    for (size_t done = 0; !ended;)
    {
        // 2500 frames go in as 1024, 1024, 452 and then 0; empty input starts with the 0.
        size_t n = std::min(kChunk, frames - done);
        if (n > 0)
        {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t f = 0; f < n; ++f)
                for (int c = 0; c < channels; ++c)
                    buffer[c][f] = samples[(done + f) * channels + c];
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n)); // 0 marks the end
        done += n;
        // The encoder holds samples back to fill its blocks, so one chunk may give no block or
        // several.
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                {
                    AppendPage(out, page);
                    if (ogg_page_eos(&page))
                        ended = true;
                }
            }
        }
        if (n == 0)
            ended = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    // Taken down in the reverse order of setup, since the block refers to the dsp state and that
    // to the info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}
}
