/*
 * Lets audio tests pull mixed sound, measure it, generate input and read the log.
 */
#include "Tests/Support/MixerOutput.h"

#include "Core/Base/Log.h"
#include "Platform/Bass/Bass.h"

#include <cmath>

namespace test
{
std::vector<float> RenderMix(int frames)
{
    std::vector<float> out(2 * static_cast<size_t>(frames));
    bass::Render(out.data(), frames);
    return out;
}

double LeftPower(const std::vector<float>& stereo)
{
    double sum = 0.0;
    for (size_t i = 0; i < stereo.size(); i += 2)
        sum += stereo[i] * stereo[i];
    return stereo.empty() ? 0.0 : sum / (stereo.size() / 2);
}

std::vector<float> Sine(int frames, float frequency, float amplitude, int rate)
{
    std::vector<float> out(frames);
    for (int i = 0; i < frames; ++i)
        out[i] = amplitude * std::sin(6.2831853f * frequency * i / rate);
    return out;
}

std::string AsString(const std::vector<unsigned char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

namespace
{
class LogText : public base::LogOutput
{
public:
    void Write(const std::wstring& text) override { mText += text; }
    std::wstring mText;
};
}

std::wstring& CapturedLog()
{
    // The first call attaches the output, and later calls return the same text. Ownership moves to
    // the log, so the pointer is good only while the log keeps it.
    static LogText* output = [] {
        auto owned = std::make_unique<LogText>();
        LogText* o = owned.get();
        base::MainLog::Instance()->AttachPlainOutput(std::move(owned));
        return o;
    }();
    return output->mText;
}
}
