#pragma once

// The game's particle effects: one particle file loaded at start-up, one
// template emitter per effect name, the file's atlas images, and playing
// copies made by name.

#include "Core/Base/Singletone.h"
#include "Core/Render/Image.h"
#include "Platform/Magic/Magic.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace render
{
class Render;
class ParticleEmitter;

class ParticleSystem : public base::Singletone<ParticleSystem>
{
public:
    // Unloads the templates. The atlas images must have gone with
    // ReleaseAtlases while the renderer was alive.
    ~ParticleSystem() override;
    std::vector<base::SingletoneBase*> GetDependencies() override;

    // Prefix of the particle file's path and of its atlas images ("pz/fx/").
    void SetFolder(const std::string& folder) { mFolder = folder; }
    const std::string& GetFolder() const { return mFolder; }
    // 1 interpolates every loaded emitter, 2 does not, 0 keeps the file's setting.
    void SetInterpolationMode(int mode) { mInterpolationMode = mode; }
    // Given to every emitter loaded afterwards.
    void SetLoopMode(int mode) { mLoopMode = mode; }

    // Loads folder + name (or folder + name + ".ptc"); a missing file loads nothing.
    void Load(const std::string& name, Render* render);
    // Templates of every emitter of an open file and its atlas images;
    // nothing for a handle <= 0.
    void LoadFile(HM_FILE file, Render* render);
    // A stopped copy of the template of that name; null when no effect has
    // the name.
    std::unique_ptr<ParticleEmitter> CreateEmitter(const std::string& name) const;
    // Deletes the atlas images (before the renderer goes).
    void ReleaseAtlases();

    // The atlas of the file's atlas index; null when it failed to load or
    // the index lies beyond the list.
    Image* GetAtlas(int index) const;
    size_t GetAtlasCount() const { return mAtlases.size(); }
    size_t GetTemplateCount() const { return mTemplates.size(); }

private:
    void LoadFolder(HM_FILE file, const char* folder, int atlasBase);

    std::string mFolder;
    std::map<std::string, std::unique_ptr<ParticleEmitter>> mTemplates;
    std::vector<std::unique_ptr<Image>> mAtlases; // a slot is null when its image failed
    int mInterpolationMode = 1;
    int mLoopMode = 0;
};
}
