// An animation file (".anim") as AnimData reads it, and its envelopes
// evaluated across the file's time span.

#include "Core/Animation/AnimData.h"
#include "Core/Base/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    base::MemoryStream stream(data, static_cast<unsigned>(size));
    animation::AnimData animation;
    // Rejected input ends the run here, so envelopes are evaluated only for files that ReadFile
    // accepted.
    if (Failed(animation.ReadFile(stream)))
        return 0;
    const float start = animation.GetStartTime();
    const float span = animation.GetEndTime() - start;
    for (const std::unique_ptr<animation::AnimLayer>& layer : animation.GetLayers())
        for (int step = -1; step <= 8; ++step)
        {
            // Steps are sevenths of the span, with one beyond each end: for times 0 to 7 this
            // gives -1, 0, 1 and so on up to 8, so envelopes are also asked outside their range.
            const float time = start + span * static_cast<float>(step) / 7.0f;
            for (const animation::Envelope& envelope : layer->motion)
                (void)envelope.Evaluate(time);
            for (const animation::Envelope& envelope : layer->color)
                (void)envelope.Evaluate(time);
        }
    return 0;
}
