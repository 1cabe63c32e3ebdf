#pragma once

// Audio file decoding for the mixer: a byte source (memory or user file
// procedures), a decoder per format (WAV, Ogg Vorbis) giving float stereo at
// the file's rate, and a linear resampler to the mixing rate.

#include "Platform/Bass/Bass.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace bass
{
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // Bytes read into buffer; fewer at the end.
    virtual size_t Read(void* buffer, size_t count) = 0;
    // Absolute position; false when it cannot go there.
    virtual bool Seek(uint64_t offset) = 0;
    virtual uint64_t Length() = 0;
    uint64_t Position() const { return mPosition; }

protected:
    uint64_t mPosition = 0;
};

// A copy of a memory block.
class MemorySource : public ByteSource
{
public:
    MemorySource(const void* data, size_t size);
    size_t Read(void* buffer, size_t count) override;
    bool Seek(uint64_t offset) override;
    uint64_t Length() override { return mData.size(); }

private:
    std::vector<unsigned char> mData;
};

// The caller's file procedures; close is called when the source goes.
class UserFileSource : public ByteSource
{
public:
    UserFileSource(const BASS_FILEPROCS& procs, void* user) : mProcs(procs), mUser(user) {}
    ~UserFileSource() override;
    size_t Read(void* buffer, size_t count) override;
    bool Seek(uint64_t offset) override;
    uint64_t Length() override;

private:
    BASS_FILEPROCS mProcs;
    void* mUser;
};

// Float stereo frames at the file's own rate.
class Decoder
{
public:
    virtual ~Decoder() = default;
    // Up to frames frames into out (2 floats each); 0 at the end.
    virtual int Read(float* out, int frames) = 0;
    // Back to the first frame.
    virtual bool Rewind() = 0;
    int Rate() const { return mRate; }

protected:
    int mRate = 0;
};

// The sample rates a file may declare: below 8 kHz a sound is resampled into
// a buffer many times its file's size, above 192 kHz nothing real is left.
constexpr long kMinFileRate = 8000;
constexpr long kMaxFileRate = 192000;

// Picks the decoder by the file's first bytes ("RIFF" WAV, "OggS" Vorbis);
// null when the format is not understood, the headers are damaged or the
// rate lies outside kMinFileRate..kMaxFileRate (logged).
std::unique_ptr<Decoder> OpenDecoder(std::unique_ptr<ByteSource> source);

// The decoder's frames at another rate, by linear interpolation; frames pass
// through unchanged when the rates match.
class Resampler
{
public:
    Resampler(std::unique_ptr<Decoder> decoder, int outputRate);
    // Up to frames frames; fewer only at the end.
    int Read(float* out, int frames);
    bool Rewind();

private:
    bool Fill(size_t frameIndex);

    std::unique_ptr<Decoder> mDecoder;
    double mStep;
    double mPosition = 0.0;          // in source frames from the start of mSource
    std::vector<float> mSource;      // decoded stereo frames not yet passed
    bool mEnded = false;
};
}
