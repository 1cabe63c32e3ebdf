#pragma once

// Helpers for tests of the audio layers: pulling mixed frames, measuring
// them, and making sound files.

#include <string>
#include <vector>

namespace test
{
// The mixer's next frames (stereo, interleaved), pulled like the device does.
std::vector<float> RenderMix(int frames);
// Mean square of the left channel.
double LeftPower(const std::vector<float>& stereo);
// A mono sine.
std::vector<float> Sine(int frames, float frequency, float amplitude, int rate = 44100);
// File bytes in the form TempFolder::Write takes.
std::string AsString(const std::vector<unsigned char>& bytes);
// Every plain log text written from the first call on.
std::wstring& CapturedLog();
}
