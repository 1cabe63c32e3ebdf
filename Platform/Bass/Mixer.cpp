// The mixer behind the BASS_* calls: samples, channels and streams by handle,
// mixed into float stereo by Render, which the SDL audio callback drives.

#include "Platform/Win32/LogSink.h"
#include "Platform/Bass/AudioDecoder.h"
#include "Platform/Bass/Bass.h"
#include "Platform/Win32/Thread.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace bass
{
namespace
{
// Strips the mixtime flag from a requested type, so 0x40000002 becomes 2 and QueueSyncs can
// compare types with plain equality.
constexpr DWORD kSyncTypeMask = ~static_cast<DWORD>(BASS_SYNC_MIXTIME);

struct Sync
{
    HSYNC handle;
    DWORD type;
    SYNCPROC* proc;
    void* user;
};

// One entry in the mixer's map for either kind of source. A sample channel has a non-zero sample
// and uses position; a stream has sample 0 and uses its own decoder. Handles for both come from
// the same counter, so the channel calls accept either.
struct Channel
{
    HSAMPLE sample = 0;                 // 0 for a stream
    size_t position = 0;                // sample channels: the next frame
    std::unique_ptr<Resampler> stream;  // streams: the decoder at the mixing rate
    bool playing = false;
    // Set when the source ran out, not when the channel was stopped. BASS_ChannelPlay uses it to
    // rewind a finished channel even without restart, while a stopped stream resumes where it was.
    bool ended = false;
    float volume = 1.0f;
    bool sliding = false;
    float slideFrom = 0.0f;
    float slideTo = 0.0f;
    // Length and progress of the slide in mixed frames. While sliding is set, slideDone stays
    // below slideFrames, so the division in StepVolume never sees zero.
    int64_t slideFrames = 0;
    int64_t slideDone = 0;
    std::vector<Sync> syncs;
};

// Decoded once and shared by its channels, each with its own position. The frames are converted to
// the rate in force at loading and not again, so BASS_Init has to come before the first load if it
// changes the rate.
struct Sample
{
    std::vector<float> frames; // stereo, at the mixing rate
    DWORD maxChannels = 1;
    // Channels that count towards maxChannels. One that played to its end stays here until it is
    // stopped or the sample is freed.
    std::vector<HCHANNEL> channels;
};

// Holds handles rather than pointers, because a sync procedure called earlier in the same batch
// may free the channel or remove the sync. FireSyncs looks both up again.
struct PendingSync
{
    DWORD channel;
    HSYNC sync;
};

struct Mixer
{
    Mixer() { InitializeCriticalSection(&section); }

    CRITICAL_SECTION section;
    std::map<DWORD, Sample> samples;
    std::map<DWORD, Channel> channels;
    DWORD nextHandle = 1;
    bool paused = false;
    int rate = 44100;
    std::vector<float> scratch;

    // These are atomic because they are read without the lock, manual for instance by the device
    // callback before it decides whether to mix at all.
    std::atomic<bool> initialised{false};
    std::atomic<bool> manual{false};
    std::atomic<SDL_AudioDeviceID> device{0};

    // Samples, channels, streams and syncs share this counter. Zero is skipped on wrap-around
    // because the calls return 0 for failure. The caller must hold the lock.
    DWORD NewHandle()
    {
        DWORD handle = nextHandle++;
        if (nextHandle == 0)
            nextHandle = 1;
        return handle;
    }

    // The pointer is valid only while the lock is held and the channel stays in the map; adding
    // other channels does not move it.
    Channel* FindChannel(DWORD handle)
    {
        auto it = channels.find(handle);
        return it == channels.end() ? nullptr : &it->second;
    }
};

// Lives to the end of the process: the device thread may still mix while
// static objects are destroyed at exit.
Mixer& TheMixer()
{
    static Mixer* mixer = new Mixer();
    return *mixer;
}

class Lock
{
public:
    Lock() { EnterCriticalSection(&TheMixer().section); }
    ~Lock() { LeaveCriticalSection(&TheMixer().section); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
};

void QueueSyncs(DWORD handle, const Channel& channel, DWORD type, std::vector<PendingSync>& pending)
{
    for (const Sync& sync : channel.syncs)
        if (sync.type == type)
            pending.push_back({handle, sync.handle});
}

// The channel's next frames at the mixing rate; fewer at its end.
int Pull(Mixer& mixer, Channel& channel, float* out, int frames)
{
    if (channel.stream)
        return channel.stream->Read(out, frames);
    // The sample is always present here: BASS_SampleFree erases the sample's channels together
    // with it under the same lock.
    const std::vector<float>& data = mixer.samples[channel.sample].frames;
    size_t total = data.size() / 2;
    // With 1000 frames in total, position 900 and 1024 wanted, this gives 100. At or past the end
    // it gives 0 instead of letting the unsigned subtraction wrap.
    int n = static_cast<int>(std::min<size_t>(frames, total > channel.position ? total - channel.position : 0));
    std::copy_n(data.begin() + 2 * channel.position, 2 * n, out);
    channel.position += n;
    return n;
}

// The channel's volume for its next frame, moving its slide on by one frame.
float StepVolume(DWORD handle, Channel& channel, std::vector<PendingSync>& pending)
{
    if (!channel.sliding)
        return channel.volume;
    // The value is taken before the step is counted, so a slide from 1 to 0 over 4 frames plays 1,
    // 0.75, 0.5 and 0.25, and the frames after it play 0.
    float volume = channel.slideFrom + (channel.slideTo - channel.slideFrom) *
                                           static_cast<float>(channel.slideDone) / channel.slideFrames;
    channel.volume = volume;
    if (++channel.slideDone >= channel.slideFrames)
    {
        channel.sliding = false;
        // Set exactly, since the last interpolated value is still one step short of the target.
        // The slide's syncs are queued once, on this frame.
        channel.volume = channel.slideTo;
        QueueSyncs(handle, channel, BASS_SYNC_SLIDE, pending);
    }
    return volume;
}

// Slides run in time, so one still ends (and tells) on a channel that stopped.
void MixChannel(Mixer& mixer, DWORD handle, Channel& channel, float* out, int frames,
                std::vector<PendingSync>& pending)
{
    int got = 0;
    if (channel.playing)
    {
        // The scratch buffer is shared by all channels and overwritten by each in turn; the lock
        // held by Render keeps that sound.
        mixer.scratch.resize(2 * static_cast<size_t>(frames));
        got = Pull(mixer, channel, mixer.scratch.data(), frames);
        for (int f = 0; f < got; ++f)
        {
            float volume = StepVolume(handle, channel, pending);
            out[2 * f] += mixer.scratch[2 * f] * volume;
            out[2 * f + 1] += mixer.scratch[2 * f + 1] * volume;
        }
        // Only a short read marks the end. A source whose last frame exactly fills a block is
        // still playing after it, and ends in the next block with got at 0.
        if (got < frames)
        {
            channel.playing = false;
            channel.ended = true;
            QueueSyncs(handle, channel, BASS_SYNC_END, pending);
        }
    }
    // Covers the frames that had no audio, so a slide advances by the full block whether the
    // channel played all, part or none of it.
    for (int f = got; f < frames && channel.sliding; ++f)
        StepVolume(handle, channel, pending);
}

// Must be called without the lock held by the caller. Each sync is looked up under a short lock,
// its procedure and user pointer are copied, and the call is made after the lock is left. Syncs
// stay registered after firing, so a replayed channel fires its end sync again.
void FireSyncs(const std::vector<PendingSync>& pending)
{
    Mixer& mixer = TheMixer();
    for (const PendingSync& event : pending)
    {
        SYNCPROC* proc = nullptr;
        void* user = nullptr;
        {
            Lock lock;
            // An earlier sync of this block may have removed it.
            if (Channel* channel = mixer.FindChannel(event.channel))
                for (const Sync& sync : channel->syncs)
                    if (sync.handle == event.sync)
                    {
                        proc = sync.proc;
                        user = sync.user;
                    }
        }
        if (proc)
            proc(event.sync, event.channel, 0, user);
    }
}

void AudioCallback(void*, Uint8* stream, int length)
{
    Mixer& mixer = TheMixer();
    // SDL does not clear the buffer before the callback, so silence has to be written out.
    if (mixer.manual.load())
        std::fill(stream, stream + length, Uint8(0));
    else
        Render(reinterpret_cast<float*>(stream), length / static_cast<int>(2 * sizeof(float)));
}

bool Rewind(Channel& channel)
{
    channel.ended = false;
    if (channel.stream)
        return channel.stream->Rewind();
    channel.position = 0;
    return true;
}
}

void SetManualRendering(bool manual)
{
    TheMixer().manual.store(manual);
}

// Mixes under the lock and collects triggered syncs in a local list, then fires them once the lock
// is released. Paused blocks are plain silence: no positions or slides move, and no syncs are
// queued.
void Render(float* out, int frames)
{
    Mixer& mixer = TheMixer();
    std::vector<PendingSync> pending;
    {
        Lock lock;
        std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
        if (!mixer.paused)
            for (auto& [handle, channel] : mixer.channels)
                if (channel.playing || channel.sliding)
                    MixChannel(mixer, handle, channel, out, frames, pending);
        // Clipping comes after all channels are summed: two at 0.8 give 1.6 and are cut to 1,
        // while a loud channel partly cancelled by another is not cut early.
        for (size_t i = 0; i < 2 * static_cast<size_t>(frames); ++i)
            out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
    FireSyncs(pending);
}

int OutputRate()
{
    Lock lock;
    return TheMixer().rate;
}

bool HasOutputDevice()
{
    return TheMixer().device != 0;
}
}

using namespace bass;

BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* window, void* clsid)
{
    Mixer& mixer = TheMixer();
    bool expected = false;
    // Only one caller can ever pass this, and nothing resets the flag, so a second call returns
    // FALSE even if the first could not open a device.
    if (!mixer.initialised.compare_exchange_strong(expected, true))
        return FALSE;
    {
        Lock lock;
        if (freq > 0)
            mixer.rate = static_cast<int>(freq);
    }
    if (device == 0) // the "no sound" device: mixing without output
        return TRUE;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return FALSE;
    SDL_AudioSpec wanted{};
    wanted.freq = mixer.rate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = AudioCallback;
    SDL_AudioSpec obtained{};
    // SDL converts to whatever the hardware takes; the mixer keeps its own format.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (id == 0)
        return FALSE;
    mixer.device = id;
    // SDL opens devices paused; from here on the callback runs on SDL's audio thread.
    SDL_PauseAudioDevice(id, 0);
    return TRUE;
}

BOOL BASS_SetConfig(DWORD option, DWORD value)
{
    return TRUE;
}

BOOL BASS_Start()
{
    Lock lock;
    TheMixer().paused = false;
    return TRUE;
}

BOOL BASS_Pause()
{
    Lock lock;
    TheMixer().paused = true;
    return TRUE;
}

HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD max, DWORD flags)
{
    if (!mem || !file || length == 0 || max < 1 || max > 65535)
        return 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(file) + offset;
    std::unique_ptr<Decoder> decoder = OpenDecoder(std::make_unique<MemorySource>(bytes, length));
    if (!decoder)
        return 0;
    // Decoding happens outside the lock, so a long load does not hold up the mixing thread. The
    // lock is taken only to store the result.
    const int rate = OutputRate();
    Resampler reader(std::move(decoder), rate);
    Sample sample;
    sample.maxChannels = max;
    const int kChunk = 16384;
    // A small file can decode to any length (a compressed silence); the
    // buffer stops growing at the bound instead of taking all memory.
    const size_t limit = static_cast<size_t>(kMaxSampleSeconds) * static_cast<size_t>(rate) * 2;
    for (;;)
    {
        size_t had = sample.frames.size();
        if (had > limit)
        {
            win32::PlatformLog(L"A sound sample longer than " + std::to_wstring(kMaxSampleSeconds) +
                               L" s refused; longer sounds are streamed.\n");
            return 0;
        }
        sample.frames.resize(had + 2 * kChunk);
        int got = reader.Read(sample.frames.data() + had, kChunk);
        // Trims the chunk to what was really read, since Pull takes the vector's size as the
        // sample's length.
        sample.frames.resize(had + 2 * static_cast<size_t>(got));
        if (got < kChunk)
            break;
    }
    Lock lock;
    Mixer& mixer = TheMixer();
    HSAMPLE handle = mixer.NewHandle();
    mixer.samples.emplace(handle, std::move(sample));
    return handle;
}

BOOL BASS_SampleFree(HSAMPLE handle)
{
    Lock lock;
    Mixer& mixer = TheMixer();
    auto it = mixer.samples.find(handle);
    if (it == mixer.samples.end())
        return FALSE;
    // Freed channels fire no end sync, and any of their syncs still pending are dropped by
    // FireSyncs.
    for (HCHANNEL channel : it->second.channels)
        mixer.channels.erase(channel);
    mixer.samples.erase(it);
    return TRUE;
}

HCHANNEL BASS_SampleGetChannel(HSAMPLE handle, BOOL onlynew)
{
    Lock lock;
    Mixer& mixer = TheMixer();
    auto it = mixer.samples.find(handle);
    if (it == mixer.samples.end() || it->second.channels.size() >= it->second.maxChannels)
        return 0;
    HCHANNEL channel = mixer.NewHandle();
    mixer.channels[channel].sample = handle;
    it->second.channels.push_back(channel);
    return channel;
}

HSTREAM BASS_StreamCreateFileUser(DWORD system, DWORD flags, const BASS_FILEPROCS* procs, void* user)
{
    if (system != STREAMFILE_BUFFER || !procs || !procs->read)
        return 0;
    // The headers are read here, outside the lock: nothing else knows the stream yet.
    std::unique_ptr<Decoder> decoder = OpenDecoder(std::make_unique<UserFileSource>(*procs, user));
    if (!decoder)
        return 0;
    auto reader = std::make_unique<Resampler>(std::move(decoder), OutputRate());
    Lock lock;
    Mixer& mixer = TheMixer();
    HSTREAM handle = mixer.NewHandle();
    mixer.channels[handle].stream = std::move(reader);
    return handle;
}

BOOL BASS_StreamFree(HSTREAM handle)
{
    // Locals are destroyed in reverse order, so this must stay declared before the lock. Otherwise
    // the decoder would be destroyed with the lock held.
    std::unique_ptr<Resampler> stream; // closed after the lock is left
    Lock lock;
    Mixer& mixer = TheMixer();
    Channel* channel = mixer.FindChannel(handle);
    if (!channel || !channel->stream)
        return FALSE;
    stream = std::move(channel->stream);
    mixer.channels.erase(handle);
    return TRUE;
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart)
{
    Lock lock;
    Channel* channel = TheMixer().FindChannel(handle);
    if (!channel)
        return FALSE;
    // A rewind that fails leaves the channel stopped, even if it was playing before the call.
    if ((restart || channel->ended) && !Rewind(*channel))
    {
        channel->playing = false;
        return FALSE;
    }
    channel->playing = true;
    return TRUE;
}

BOOL BASS_ChannelStop(DWORD handle)
{
    Lock lock;
    Mixer& mixer = TheMixer();
    Channel* channel = mixer.FindChannel(handle);
    if (!channel)
        return FALSE;
    channel->playing = false;
    // A non-zero sample marks a sample channel. It gives its place in the sample's list back, and
    // its handle is invalid afterwards. Stopping queues no end sync for either kind.
    if (channel->sample)
    {
        std::vector<HCHANNEL>& list = mixer.samples[channel->sample].channels;
        list.erase(std::remove(list.begin(), list.end(), handle), list.end());
        mixer.channels.erase(handle);
    }
    return TRUE;
}

DWORD BASS_ChannelIsActive(DWORD handle)
{
    Lock lock;
    Channel* channel = TheMixer().FindChannel(handle);
    return channel && channel->playing ? BASS_ACTIVE_PLAYING : BASS_ACTIVE_STOPPED;
}

BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value)
{
    Lock lock;
    Channel* channel = TheMixer().FindChannel(handle);
    if (!channel || attrib != BASS_ATTRIB_VOL)
        return FALSE;
    channel->volume = std::clamp(value, 0.0f, 1.0f);
    if (channel->sliding)
    {
        // The slide goes on from the new value and still ends on time.
        channel->slideFrom = channel->volume;
        // Only the remaining frames are kept. A slide of 1000 frames set anew after 400 runs its
        // last 600 from the new value to the old target.
        channel->slideFrames -= channel->slideDone;
        channel->slideDone = 0;
    }
    return TRUE;
}

BOOL BASS_ChannelSlideAttribute(DWORD handle, DWORD attrib, float value, DWORD time)
{
    Lock lock;
    Mixer& mixer = TheMixer();
    Channel* channel = mixer.FindChannel(handle);
    if (!channel || attrib != BASS_ATTRIB_VOL)
        return FALSE;
    channel->sliding = true;
    // Starts from the current volume, so a new slide replaces a running one without a jump. The
    // replaced slide fires no sync.
    channel->slideFrom = channel->volume;
    channel->slideTo = std::clamp(value, 0.0f, 1.0f);
    // 500 ms at 44100 Hz is 22050 frames. The 64-bit product cannot overflow, and a time of 0
    // still takes one frame, so the slide syncs fire from the next mixed block rather than from
    // this call.
    channel->slideFrames = std::max<int64_t>(1, static_cast<int64_t>(time) * mixer.rate / 1000);
    channel->slideDone = 0;
    return TRUE;
}

HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD param, SYNCPROC* proc, void* user)
{
    DWORD kind = type & kSyncTypeMask;
    if (!proc || (kind != BASS_SYNC_END && kind != BASS_SYNC_SLIDE))
        return 0;
    Lock lock;
    Mixer& mixer = TheMixer();
    Channel* channel = mixer.FindChannel(handle);
    if (!channel)
        return 0;
    HSYNC sync = mixer.NewHandle();
    channel->syncs.push_back({sync, kind, proc, user});
    return sync;
}

BOOL BASS_ChannelRemoveSync(DWORD handle, HSYNC sync)
{
    Lock lock;
    Channel* channel = TheMixer().FindChannel(handle);
    if (!channel)
        return FALSE;
    auto& syncs = channel->syncs;
    auto it = std::find_if(syncs.begin(), syncs.end(), [sync](const Sync& s) { return s.handle == sync; });
    if (it == syncs.end())
        return FALSE;
    syncs.erase(it);
    return TRUE;
}
