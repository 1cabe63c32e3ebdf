#pragma once

// The audio interface the sound system is written against, over our own
// mixer and SDL2 audio output. Samples are decoded whole when loaded (WAV or
// Ogg Vorbis); streams decode incrementally from user file procedures while
// they play. Every channel is mixed into 32-bit float stereo at the rate given
// to BASS_Init, with per-channel volume, volume slides and a global pause.
//
// Threads: every call may come from any thread; one re-entrant lock guards the
// mixer. Decoding (and so the stream's file procedures) runs on the mixing
// thread inside that lock. Sync procedures run on the mixing thread right after
// the block that triggered them, outside the lock, so they may call any of
// these functions.

#include "Platform/Win32/Types.h"

#include <cstdint>

typedef uint64_t QWORD;
typedef DWORD HSAMPLE;
typedef DWORD HCHANNEL;
typedef DWORD HSTREAM;
typedef DWORD HSYNC;

#define BASS_ACTIVE_STOPPED 0
#define BASS_ACTIVE_PLAYING 1

#define BASS_ATTRIB_VOL 2

#define BASS_SYNC_END 2
#define BASS_SYNC_SLIDE 5
#define BASS_SYNC_MIXTIME 0x40000000

#define STREAMFILE_BUFFER 1

typedef void SYNCPROC(HSYNC handle, DWORD channel, DWORD data, void* user);

typedef void FILECLOSEPROC(void* user);
typedef QWORD FILELENPROC(void* user);
typedef DWORD FILEREADPROC(void* buffer, DWORD length, void* user);
typedef BOOL FILESEEKPROC(QWORD offset, void* user);

struct BASS_FILEPROCS
{
    FILECLOSEPROC* close;
    FILELENPROC* length;
    FILEREADPROC* read;
    FILESEEKPROC* seek;
};

// Opens the default output (device -1) at freq Hz, stereo; device 0 mixes
// without output; flags and the two pointers are ignored. The mixer works
// whether or not a device opened; FALSE when the device did not open or BASS
// is already initialised.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* window, void* clsid);
// Accepted and ignored: the mixer has no tunable options.
BOOL BASS_SetConfig(DWORD option, DWORD value);
// The global pause: while paused nothing advances and the output is silent.
BOOL BASS_Start();
BOOL BASS_Pause();

// Decodes a whole WAV (PCM 8/16/24/32-bit or float) or Ogg Vorbis file from
// memory (mem TRUE; the data is not kept). max (1..65535) limits the sample's
// channels. 0 on failure, and for a sample that decodes to more than
// bass::kMaxSampleSeconds (logged): longer pieces stream.
HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD max, DWORD flags);
// Frees the sample and every channel made from it.
BOOL BASS_SampleFree(HSAMPLE sample);
// A new stopped channel on the sample at volume 1; 0 when the sample is
// unknown or already has max channels.
HCHANNEL BASS_SampleGetChannel(HSAMPLE sample, BOOL onlynew);

// A stream decoding an Ogg Vorbis or WAV file read through the procedures
// (user goes to each); the headers are read here, the rest while it plays.
// system must be STREAMFILE_BUFFER. 0 when the file is not understood.
HSTREAM BASS_StreamCreateFileUser(DWORD system, DWORD flags, const BASS_FILEPROCS* procs, void* user);
// Stops and frees the stream (its close procedure is called) and its syncs.
BOOL BASS_StreamFree(HSTREAM stream);

// Plays a sample channel or stream; restart TRUE starts from the beginning.
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
// Stops a channel. A sample channel is freed by it; a stream stays until freed.
BOOL BASS_ChannelStop(DWORD handle);
// BASS_ACTIVE_PLAYING while playing (also under the global pause), else stopped.
DWORD BASS_ChannelIsActive(DWORD handle);
// BASS_ATTRIB_VOL only (0..1; values outside are clamped). During a slide the
// slide goes on from the new value to its target and still ends on time.
BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value);
// Moves the volume linearly to value over time ms, then fires the channel's
// BASS_SYNC_SLIDE syncs. The slide runs in mixing time (not under the global
// pause), also once the channel has stopped.
BOOL BASS_ChannelSlideAttribute(DWORD handle, DWORD attrib, float value, DWORD time);
// BASS_SYNC_END (the channel played to its end) or BASS_SYNC_SLIDE (a slide
// ended), optionally with BASS_SYNC_MIXTIME (every sync is called on the
// mixing thread anyway). param is ignored. 0 on failure.
HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD param, SYNCPROC* proc, void* user);
BOOL BASS_ChannelRemoveSync(DWORD handle, HSYNC sync);

namespace bass
{
// The longest sound a sample may hold.
constexpr int kMaxSampleSeconds = 120;

// While on, the output device plays silence and takes nothing from the mixer,
// so that tests pull every block through Render themselves.
void SetManualRendering(bool manual);
// Mixes frames stereo frames into out (2 floats each, clipped to -1..1) and
// then calls the syncs that the block triggered. The device callback uses it.
void Render(float* out, int frames);
// The mixing rate given to BASS_Init (44100 before it).
int OutputRate();
// Whether BASS_Init opened an output device.
bool HasOutputDevice();
}
