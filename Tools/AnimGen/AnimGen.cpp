// Writes the dialog animations named by data/game.xml: a fade in for the
// show and a fade out for the hide, each one layer record played on the
// dialog's root layer. The bytes depend on nothing but this file.
//
// Usage: AnimGen DATA_ROOT

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
enum : uint32_t
{
    BehaviourConstant = 1,
    ShapeLinear = 3,
    MotionChannels = 10,
    ScaleX = 6,
    ScaleZ = 8,
    Dissolve = 9,
};

struct Key
{
    float value;
    float time;
};

class AnimWriter
{
public:
    void U32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            mBytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
    void Float(float value)
    {
        uint32_t bits = 0;
        static_assert(sizeof(bits) == sizeof(value));
        std::memcpy(&bits, &value, sizeof(bits));
        U32(bits);
    }
    void String(const std::string& text)
    {
        U32(static_cast<uint32_t>(text.size()));
        mBytes.insert(mBytes.end(), text.begin(), text.end());
    }
    void Envelope(const std::vector<Key>& keys)
    {
        U32(static_cast<uint32_t>(keys.size()));
        U32(BehaviourConstant);
        U32(BehaviourConstant);
        for (const Key& key : keys)
        {
            Float(key.value);
            Float(key.time);
            U32(ShapeLinear);
            mBytes.insert(mBytes.end(), 24, '\0'); // tangents and the unused tail
        }
    }

    const std::vector<char>& Bytes() const { return mBytes; }

private:
    std::vector<char> mBytes;
};

// One record without a mesh whose dissolve runs from `from` to `to`; the
// position stays at the origin and the scale at 1.
std::vector<char> Fade(const std::string& name, float length, float from, float to)
{
    AnimWriter file;
    file.String(name);
    file.Float(0.0f);
    file.Float(length);
    file.U32(1);
    file.String("dialog");
    file.String("null");
    file.String("null");
    file.U32(0); // no parent
    file.U32(0);
    file.U32(0);
    file.U32(0); // no colour
    for (uint32_t channel = 0; channel < MotionChannels; ++channel)
    {
        if (channel == Dissolve)
            file.Envelope({{from, 0.0f}, {to, length}});
        else if (channel >= ScaleX && channel <= ScaleZ)
            file.Envelope({{1.0f, 0.0f}});
        else
            file.Envelope({});
    }
    return file.Bytes();
}

bool Write(const std::filesystem::path& path, const std::vector<char>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: AnimGen DATA_ROOT\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "data" / "anim";
    if (!Write(folder / "dialog_show.anim", Fade("dialog_show", 0.25f, 1.0f, 0.0f)) ||
        !Write(folder / "dialog_hide.anim", Fade("dialog_hide", 0.2f, 0.0f, 1.0f)))
    {
        std::fprintf(stderr, "AnimGen: cannot write into %s\n", folder.string().c_str());
        return 1;
    }
    return 0;
}
