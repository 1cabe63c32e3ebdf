// Renders the intro video and its sound track into a data root:
// pz/video/intro.ogv (Ogg/Theora, 320 x 240, 25 frames per second) and
// pz/video/intro.ogg (Ogg Vorbis). Frames are drawn from fixed shapes, the
// Ogg serials are fixed and the encoder takes no clock or random input, so the
// same program writes the same bytes.
//
//     VideoGen <data root>

#include "Platform/Bass/AudioEncoder.h"

#include <cairo.h>
#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Theora codes frames in 16-pixel blocks, and both sizes are multiples of 16, so the picture fills
// the frame without padding.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFps = 25;
constexpr int kFrames = 80;
// 320 / 80 = 4 divides evenly, so the bar reaches the right edge exactly on the last frame.
constexpr int kBarStep = kWidth / kFrames; // the progress bar grows this much per frame
constexpr int kBarTop = 224;
constexpr int kVideoSerial = 0x1D70;
constexpr int kSoundSerial = 0x1D71;
constexpr int kRate = 44100;

struct Rgb
{
    double r, g, b; // 0..255
};
constexpr Rgb kMoss = {48, 96, 56};
constexpr Rgb kDusk = {40, 56, 112};
constexpr Rgb kStone = {24, 24, 28};
constexpr Rgb kSun = {240, 200, 80};
constexpr Rgb kBar = {240, 240, 240};

void SetColour(cairo_t* cr, const Rgb& c)
{
    cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

// The sky changes half way through; a sun rises behind a gate; the bar at the
// bottom grows by one step a frame.
void DrawFrame(cairo_t* cr, int frame)
{
    // Without antialiasing, edges carry no blended shades and a frame holds only the flat colours
    // set here.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    SetColour(cr, frame < kFrames / 2 ? kMoss : kDusk);
    cairo_paint(cr);
    // Painted after the sky and before the stone, so the gate covers the sun where they overlap.
    SetColour(cr, kSun);
    // The centre climbs 1.5 pixels a frame, from 200 to 81.5 on the last one.
    cairo_arc(cr, 160, 200 - frame * 1.5, 24, 0, 2 * M_PI);
    cairo_fill(cr);
    SetColour(cr, kStone);
    cairo_rectangle(cr, 96, 96, 32, 128);
    cairo_rectangle(cr, 192, 96, 32, 128);
    cairo_rectangle(cr, 96, 80, 128, 24);
    cairo_fill(cr);
    SetColour(cr, kBar);
    cairo_rectangle(cr, 0, kBarTop, kBarStep * (frame + 1), kHeight - kBarTop);
    cairo_fill(cr);
}

// The inverse of the player's fixed-point conversion (R = Y + 1.7310 Cr',
// G = Y - 0.3360 Cb' - 0.6980 Cr', B = Y + 1.7320 Cb'), so that colours come
// back as drawn.
constexpr double kRedCr = 113443 / 65536.0;
constexpr double kGreenCr = 45744 / 65536.0;
constexpr double kGreenCb = 22020 / 65536.0;
constexpr double kBlueCb = 113508 / 65536.0;

// Rounds and clamps first, since a bare cast would truncate and could not hold values outside
// 0..255.
unsigned char Byte(double v)
{
    return static_cast<unsigned char>(std::clamp(std::lround(v), 0L, 255L));
}

struct Planes
{
    std::vector<unsigned char> y, cb, cr;
};

// Works out chroma at full size in doubles, then averages it down, so rounding to bytes happens
// only once per value.
void ToYCbCr(const unsigned char* argb, int stride, Planes& out)
{
    std::vector<double> cbFull(kWidth * kHeight), crFull(kWidth * kHeight);
    out.y.resize(kWidth * kHeight);
    for (int row = 0; row < kHeight; ++row)
        for (int x = 0; x < kWidth; ++x)
        {
            uint32_t p;
            // Cairo stores an RGB24 pixel as a 32-bit word in native byte order. Copying into a
            // uint32_t lets the shifts below work on either byte order. Rows are stepped by
            // stride, which may be larger than the width in bytes.
            std::copy_n(argb + row * stride + x * 4, 4, reinterpret_cast<unsigned char*>(&p));
            const double r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Putting Cb = (B - Y) / kBlueCb and Cr = (R - Y) / kRedCr into the green equation and
            // solving for Y gives this line. The divisor makes the weights add up to 1, so a grey
            // of 240 gives Y = 240 and no chroma.
            const double y = (g + kGreenCb * b / kBlueCb + kGreenCr * r / kRedCr) /
                             (1.0 + kGreenCb / kBlueCb + kGreenCr / kRedCr);
            out.y[row * kWidth + x] = Byte(y);
            cbFull[row * kWidth + x] = (b - y) / kBlueCb;
            crFull[row * kWidth + x] = (r - y) / kRedCr;
        }
    out.cb.resize(kWidth * kHeight / 4);
    out.cr.resize(kWidth * kHeight / 4);
    for (int row = 0; row < kHeight / 2; ++row)
        for (int x = 0; x < kWidth / 2; ++x)
        {
            double cb = 0, cr = 0;
            for (int i = 0; i < 4; ++i)
            {
                // Visits the 2 x 2 block under one chroma sample: for row 1, x 1 the indices are
                // 642, 643, 962 and 963.
                const int at = (row * 2 + i / 2) * kWidth + x * 2 + i % 2;
                cb += cbFull[at];
                cr += crFull[at];
            }
            // Chroma is signed, so it is stored around 128; a grey block gives exactly 128.
            out.cb[row * kWidth / 2 + x] = Byte(128 + cb / 4);
            out.cr[row * kWidth / 2 + x] = Byte(128 + cr / 4);
        }
}

// Without flush, libogg hands over a page only once it has gathered enough data; with flush it
// empties whatever is waiting. A page points into the stream's own memory, so it is copied before
// the next call.
void WritePages(ogg_stream_state& stream, std::vector<unsigned char>& out, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
    {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    }
}

// Appends the whole Ogg stream to out. On failure out may hold part of a stream, so the caller
// must check the result before using it.
bool EncodeVideo(std::vector<unsigned char>& out)
{
    th_info info;
    th_info_init(&info);
    info.frame_width = kWidth;
    info.frame_height = kHeight;
    info.pic_width = kWidth;
    info.pic_height = kHeight;
    info.fps_numerator = kFps;
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    // 4:2:0 means chroma at half the width and height, which must match the planes ToYCbCr fills.
    info.pixel_fmt = TH_PF_420;
    info.quality = 56;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    // Cleared ahead of the null check, so both paths release it.
    th_info_clear(&info);
    if (!encoder)
        return false;

    ogg_stream_state stream;
    ogg_stream_init(&stream, kVideoSerial);
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    bool ok = true;
    // The first header alone on the first page, as demultiplexers expect.
    for (int headers = 0; th_encode_flushheader(encoder, &comment, &packet) > 0; ++headers)
    {
        ogg_stream_packetin(&stream, &packet);
        if (headers == 0)
            WritePages(stream, out, true);
    }
    // Ends the header pages here, so that the first frame starts on a page of its own, as Ogg
    // Theora requires.
    WritePages(stream, out, true);
    th_comment_clear(&comment);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    Planes planes;
    for (int frame = 0; frame < kFrames && ok; ++frame)
    {
        cairo_t* cr = cairo_create(surface);
        DrawFrame(cr, frame);
        cairo_destroy(cr);
        // Cairo may still hold drawing back; flushing completes it before the pixels are read
        // directly.
        cairo_surface_flush(surface);
        ToYCbCr(cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface), planes);
        // The buffer only points at the planes, whose strides equal their widths because the rows
        // are packed.
        th_ycbcr_buffer buffer;
        buffer[0] = {kWidth, kHeight, kWidth, planes.y.data()};
        buffer[1] = {kWidth / 2, kHeight / 2, kWidth / 2, planes.cb.data()};
        buffer[2] = {kWidth / 2, kHeight / 2, kWidth / 2, planes.cr.data()};
        // An encoder error ends the loop, but the code below still frees everything before
        // returning false.
        ok = th_encode_ycbcr_in(encoder, buffer) == 0;
        // The flag on the final frame makes the encoder mark its last packet as the end of the
        // stream.
        while (ok && th_encode_packetout(encoder, frame == kFrames - 1, &packet) > 0)
            ogg_stream_packetin(&stream, &packet);
        WritePages(stream, out, false);
    }
    // Pushes out the packets still waiting for a full page; without it the end of the video would
    // be lost.
    WritePages(stream, out, true);
    cairo_surface_destroy(surface);
    ogg_stream_clear(&stream);
    th_encode_free(encoder);
    return ok;
}

// A quiet minor chord that swells and fades over the video's length.
std::vector<float> SoundTrack()
{
    // 44100 * 80 / 25 = 141120 samples, the video's 3.2 seconds. Multiplying first keeps the
    // division exact.
    const int count = kRate * kFrames / kFps;
    const float notes[] = {220.0f, 261.63f, 329.63f};
    std::vector<float> samples(count);
    for (int i = 0; i < count; ++i)
    {
        const float t = static_cast<float>(i) / kRate;
        // Half a sine wave: silent at the start, full in the middle and back to almost nothing at
        // the end, so neither end clicks.
        const float envelope = std::sin(static_cast<float>(M_PI) * i / count);
        float sum = 0.0f;
        for (float hz : notes)
            sum += std::sin(2.0f * static_cast<float>(M_PI) * hz * t);
        // Three sines add up to at most 3, so the peak stays within 0.6.
        samples[i] = 0.2f * envelope * sum;
    }
    return samples;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one test covers opening and
    // writing.
    return static_cast<bool>(file);
}
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: VideoGen <data root>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "pz" / "video";
    std::vector<unsigned char> video;
    // The video is encoded in memory first, so a failed encode leaves an existing file untouched.
    if (!EncodeVideo(video) || !WriteFile(folder / "intro.ogv", video))
    {
        std::fprintf(stderr, "VideoGen: cannot write %s\n", (folder / "intro.ogv").c_str());
        return 1;
    }
    const std::vector<unsigned char> sound =
        bass::EncodeOggVorbis(SoundTrack(), 1, kRate, 0.3f, kSoundSerial);
    // An empty result from the encoder counts as a failure, and no file is written for it.
    if (sound.empty() || !WriteFile(folder / "intro.ogg", sound))
    {
        std::fprintf(stderr, "VideoGen: cannot write %s\n", (folder / "intro.ogg").c_str());
        return 1;
    }
    return 0;
}
