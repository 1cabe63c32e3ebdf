/*
 * Turns WAV or Ogg Vorbis bytes into float stereo frames at the mixing rate. OpenDecoder looks at
 * the first four bytes, hands the byte source to the matching decoder and returns that decoder
 * only if its headers open. A Resampler then pulls chunks of frames from it and interpolates
 * between neighbours. The sources keep count of their own position, which the WAV decoder needs to
 * step from chunk to chunk.
 */
#include "Platform/Bass/AudioDecoder.h"

#include "Platform/Win32/LogSink.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace bass
{
MemorySource::MemorySource(const void* data, size_t size)
    : mData(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size)
{
}

size_t MemorySource::Read(void* buffer, size_t count)
{
    size_t available = mPosition < mData.size() ? mData.size() - static_cast<size_t>(mPosition) : 0;
    size_t n = std::min(count, available);
    if (n > 0)
        std::memcpy(buffer, mData.data() + mPosition, n);
    mPosition += n;
    return n;
}

bool MemorySource::Seek(uint64_t offset)
{
    if (offset > mData.size())
        return false;
    mPosition = offset;
    return true;
}

UserFileSource::~UserFileSource()
{
    if (mProcs.close)
        mProcs.close(mUser);
}

size_t UserFileSource::Read(void* buffer, size_t count)
{
    if (!mProcs.read || count == 0)
        return 0;
    // The cap keeps a 64-bit count from wrapping when it is narrowed to a DWORD.
    DWORD n = mProcs.read(buffer, static_cast<DWORD>(std::min<size_t>(count, 0x7FFFFFFF)), mUser);
    if (n == 0xFFFFFFFFu) // the procedures' way of saying "failed"
        return 0;
    // Callers use the result as a count within their buffer, so a procedure that reports more than
    // was asked for is cut down.
    n = std::min<DWORD>(n, static_cast<DWORD>(count));
    mPosition += n;
    return n;
}

bool UserFileSource::Seek(uint64_t offset)
{
    if (!mProcs.seek || !mProcs.seek(offset, mUser))
        return false;
    mPosition = offset;
    return true;
}

uint64_t UserFileSource::Length()
{
    // The WAV decoder takes 0 as an unknown length and then keeps the size its data chunk
    // declares.
    return mProcs.length ? mProcs.length(mUser) : 0;
}

namespace
{
// Checked before the rate is narrowed to an int.
bool RateUsable(uint64_t rate, const wchar_t* format)
{
    if (rate >= static_cast<uint64_t>(kMinFileRate) && rate <= static_cast<uint64_t>(kMaxFileRate))
        return true;
    win32::PlatformLog(std::wstring(format) + L" audio at " + std::to_wstring(rate) + L" Hz refused: only " +
                       std::to_wstring(kMinFileRate) + L" to " + std::to_wstring(kMaxFileRate) + L" Hz are played.\n");
    return false;
}

uint32_t ReadLE(const unsigned char* p, int bytes)
{
    uint32_t v = 0;
    // Starts at the highest byte, so the bytes 44 AC 00 00 give 0xAC44, which is 44100.
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// RIFF WAVE with integer PCM of 8 to 32 bits or 32-bit float.
class WavDecoder : public Decoder
{
public:
    explicit WavDecoder(std::unique_ptr<ByteSource> source) : mSource(std::move(source)) {}

    // Walks the chunks up to "data" and stops with the source at the first sample. The "fmt "
    // chunk has to come earlier, since its fields decide how the samples are read.
    bool Open()
    {
        unsigned char header[12];
        if (mSource->Read(header, 12) != 12 || std::memcmp(header, "RIFF", 4) != 0 ||
            std::memcmp(header + 8, "WAVE", 4) != 0)
            return false;
        bool haveFormat = false;
        unsigned char chunk[8];
        while (mSource->Read(chunk, 8) == 8)
        {
            uint64_t size = ReadLE(chunk + 4, 4);
            uint64_t start = mSource->Position();
            if (std::memcmp(chunk, "fmt ", 4) == 0)
            {
                unsigned char fmt[40] = {};
                size_t n = mSource->Read(fmt, static_cast<size_t>(std::min<uint64_t>(size, sizeof(fmt))));
                if (n < 16)
                    return false;
                mTag = ReadLE(fmt, 2);
                if (mTag == 0xFFFE && n >= 26) // extensible: the real tag opens the sub-format
                    mTag = ReadLE(fmt + 24, 2);
                mChannels = static_cast<int>(ReadLE(fmt + 2, 2));
                const uint32_t rate = ReadLE(fmt + 4, 4);
                if (!RateUsable(rate, L"WAV"))
                    return false;
                mRate = static_cast<int>(rate);
                mBits = static_cast<int>(ReadLE(fmt + 14, 2));
                haveFormat = true;
            }
            else if (std::memcmp(chunk, "data", 4) == 0)
            {
                if (!haveFormat || !FormatUsable())
                    return false;
                mDataStart = start;
                // A size beyond the file (streamed writers leave it open) ends at the file's end.
                uint64_t length = mSource->Length();
                // With samples starting at byte 44 of a 1044-byte file, a declared size of
                // 4294967295 becomes 1000.
                mDataSize = length > start ? std::min<uint64_t>(size, length - start) : size;
                mDataRead = 0;
                return true;
            }
            // Chunks are padded to an even length, so a size of 5 moves on by 6. Counting from the
            // chunk's start makes it irrelevant how much of it was read.
            if (!mSource->Seek(start + size + (size & 1)))
                return false;
        }
        return false;
    }

    int Read(float* out, int frames) override
    {
        // Open accepts only formats with at least one channel and 8 bits, so the division below
        // never meets a zero.
        const int frameBytes = mChannels * (mBits / 8);
        uint64_t framesLeft = (mDataSize - mDataRead) / frameBytes;
        frames = static_cast<int>(std::min<uint64_t>(frames, framesLeft));
        mBytes.resize(static_cast<size_t>(frames) * frameBytes);
        size_t got = mSource->Read(mBytes.data(), mBytes.size());
        mDataRead += got;
        int decoded = static_cast<int>(got / frameBytes);
        for (int f = 0; f < decoded; ++f)
        {
            const unsigned char* frame = mBytes.data() + static_cast<size_t>(f) * frameBytes;
            float left = Value(frame);
            // Mono goes to both sides; channels after the second are skipped.
            float right = mChannels > 1 ? Value(frame + mBits / 8) : left;
            out[2 * f] = left;
            out[2 * f + 1] = right;
        }
        return decoded;
    }

    bool Rewind() override
    {
        if (!mSource->Seek(mDataStart))
            return false;
        mDataRead = 0;
        return true;
    }

private:
    bool FormatUsable() const
    {
        if (mChannels < 1)
            return false;
        if (mTag == 1)
            return mBits == 8 || mBits == 16 || mBits == 24 || mBits == 32;
        return mTag == 3 && mBits == 32;
    }

    float Value(const unsigned char* p) const
    {
        if (mTag == 3)
        {
            uint32_t bits = ReadLE(p, 4);
            float f;
            std::memcpy(&f, &bits, 4);
            return f;
        }
        // Eight-bit samples are unsigned with silence at 128: 0 gives -1.0 and 255 gives about
        // 0.992.
        if (mBits == 8)
            return (static_cast<int>(p[0]) - 128) / 128.0f;
        // Sign-extend from the sample's width.
        uint32_t raw = ReadLE(p, mBits / 8) << (32 - mBits);
        // The 16-bit sample 0xC000 has become 0xC0000000, negative as an int32_t, and gives -0.5.
        return static_cast<float>(static_cast<int32_t>(raw)) / 2147483648.0f;
    }

    std::unique_ptr<ByteSource> mSource;
    unsigned mTag = 0;
    int mChannels = 0;
    int mBits = 0;
    uint64_t mDataStart = 0;
    uint64_t mDataSize = 0;
    uint64_t mDataRead = 0;
    std::vector<unsigned char> mBytes;
};

size_t VorbisRead(void* buffer, size_t size, size_t count, void* source)
{
    // Keeps the division below from a zero divisor; the result counts whole items, as with fread.
    if (size == 0)
        return 0;
    return static_cast<ByteSource*>(source)->Read(buffer, size * count) / size;
}

class VorbisDecoder : public Decoder
{
public:
    explicit VorbisDecoder(std::unique_ptr<ByteSource> source) : mSource(std::move(source)) {}
    ~VorbisDecoder() override
    {
        if (mOpen)
            ov_clear(&mFile);
    }

    // The file is opened as a stream that cannot seek: libvorbisfile's
    // seekable open walks every link of a chained file first and leaks what
    // it read when a later link is damaged. Rewinding opens it again.
    bool Open()
    {
        // The null seek procedure is what marks the stream as unable to seek, and the null close
        // leaves the source to mSource.
        ov_callbacks callbacks = {VorbisRead, nullptr, nullptr, nullptr};
        if (ov_open_callbacks(mSource.get(), &mFile, nullptr, 0, callbacks) != 0)
            return false;
        // Set before the rate is checked, so a file refused for its rate is still cleared by the
        // destructor.
        mOpen = true;
        vorbis_info* info = ov_info(&mFile, -1);
        if (!info || !RateUsable(info->rate < 0 ? 0 : static_cast<uint64_t>(info->rate), L"Ogg Vorbis"))
            return false;
        mRate = static_cast<int>(info->rate);
        return true;
    }

    int Read(float* out, int frames) override
    {
        int done = 0;
        int holes = 0;
        while (done < frames)
        {
            float** pcm = nullptr;
            int link = 0;
            long n = ov_read_float(&mFile, &pcm, frames - done, &link);
            // Up to 15 gaps are passed over in one call; the 16th reaches the break below, because
            // OV_HOLE is negative.
            if (n == OV_HOLE && ++holes < 16) // a gap in the data: go on after it
                continue;
            if (n <= 0)
                break;
            vorbis_info* info = ov_info(&mFile, link);
            // The links of a chained file may differ in channel count, so it is looked up for
            // every block.
            int channels = info ? info->channels : 1;
            for (long i = 0; i < n; ++i)
            {
                out[2 * (done + i)] = pcm[0][i];
                out[2 * (done + i) + 1] = pcm[channels > 1 ? 1 : 0][i];
            }
            done += static_cast<int>(n);
        }
        return done;
    }

    bool Rewind() override
    {
        // Drops the decoding state but not the source, which is then sent back to byte 0 so that
        // Open can read the headers again.
        ov_clear(&mFile);
        mOpen = false;
        return mSource->Seek(0) && Open();
    }

private:
    std::unique_ptr<ByteSource> mSource;
    OggVorbis_File mFile{};
    bool mOpen = false;
};
}

std::unique_ptr<Decoder> OpenDecoder(std::unique_ptr<ByteSource> source)
{
    unsigned char magic[4] = {};
    // The decoders expect to start at byte 0, so the four bytes are given back; a source that
    // cannot seek is refused here.
    if (source->Read(magic, 4) != 4 || !source->Seek(0))
        return nullptr;
    if (std::memcmp(magic, "RIFF", 4) == 0)
    {
        auto wav = std::make_unique<WavDecoder>(std::move(source));
        if (wav->Open())
            return wav;
    }
    else if (std::memcmp(magic, "OggS", 4) == 0)
    {
        auto vorbis = std::make_unique<VorbisDecoder>(std::move(source));
        if (vorbis->Open())
            return vorbis;
    }
    return nullptr;
}

// The step is computed from mDecoder, not from the emptied parameter, which relies on mDecoder
// being declared before mStep. A 22050 Hz file played at 44100 Hz gets a step of 0.5.
Resampler::Resampler(std::unique_ptr<Decoder> decoder, int outputRate)
    : mDecoder(std::move(decoder)), mStep(static_cast<double>(mDecoder->Rate()) / outputRate)
{
}

// Decodes ahead until mSource holds the given frame, counted from its front, or returns false if
// the decoder ends first.
bool Resampler::Fill(size_t frameIndex)
{
    const int kChunk = 4096;
    while (mSource.size() / 2 <= frameIndex)
    {
        if (mEnded)
            return false;
        size_t had = mSource.size();
        mSource.resize(had + 2 * kChunk);
        int got = mDecoder->Read(mSource.data() + had, kChunk);
        // Cut to what arrived, so the zeros added by the first resize are not played as silence.
        mSource.resize(had + 2 * static_cast<size_t>(got));
        if (got == 0)
            mEnded = true;
    }
    return true;
}

int Resampler::Read(float* out, int frames)
{
    int done = 0;
    for (; done < frames; ++done)
    {
        size_t index = static_cast<size_t>(mPosition);
        if (!Fill(index))
            break;
        float t = static_cast<float>(mPosition - static_cast<double>(index));
        // A position exactly on a frame needs no neighbour, and the last frame has none, so both
        // are output as they are.
        bool haveNext = t > 0.0f && Fill(index + 1);
        // Taken after both Fill calls, since either may grow mSource and move its storage.
        const float* a = mSource.data() + 2 * index;
        // At position 2.25, with 0.4 in frame 2 and 0.8 in frame 3, the result is 0.5.
        for (int c = 0; c < 2; ++c)
            out[2 * done + c] = haveNext ? a[c] + (a[2 + c] - a[c]) * t : a[c];
        mPosition += mStep;
    }
    // Drop the frames already passed; the current one may still be needed.
    size_t passed = std::min(static_cast<size_t>(mPosition), mSource.size() / 2);
    mSource.erase(mSource.begin(), mSource.begin() + 2 * passed);
    // Only the dropped frames are subtracted: position 4097.5 with 4096 frames held becomes 1.5,
    // so neither the fraction nor a step past the buffer is lost.
    mPosition -= static_cast<double>(passed);
    return done;
}

bool Resampler::Rewind()
{
    mSource.clear();
    mPosition = 0.0;
    mEnded = false;
    return mDecoder->Rewind();
}
}
