#pragma once

// Plays one layer record of an animation onto a layer: SetTime evaluates the
// record's envelopes and writes placement, alpha and tint into the layer.

namespace layer
{
class Drawable;
}

namespace animation
{
struct AnimLayer;

class Anim
{
public:
    virtual ~Anim() = default;
    virtual void SetTime(float time) = 0;
};

class LayerAnim : public Anim
{
public:
    // Neither the layer nor the record is owned; both outlive the playback.
    LayerAnim(layer::Drawable* target, const AnimLayer* record) : mTarget(target), mRecord(record) {}

    void SetTime(float time) override;

private:
    layer::Drawable* mTarget;
    const AnimLayer* mRecord;
};
}
