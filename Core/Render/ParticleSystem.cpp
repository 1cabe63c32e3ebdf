/*
 * Loads particle files into named template emitters and a list of atlas images. Load reads a file
 * into memory and passes the library's handle to LoadFile, which has LoadFolder gather the
 * emitters and then appends the atlases. CreateEmitter duplicates a template by name, and its
 * copies ask GetAtlas for their images while drawing. An emitter finds its images by slot number,
 * so the order of mAtlases must not change.
 */
#include "Core/Render/ParticleSystem.h"

#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/Render.h"
#include "Core/Resource/ResourceManager.h"

namespace render
{
// Defined here because deleting the templates needs the complete ParticleEmitter, which the header
// only declares.
ParticleSystem::~ParticleSystem() = default;

std::vector<base::SingletoneBase*> ParticleSystem::GetDependencies()
{
    return base::ExistingDependencies({resource::ResourceManager::Existing()});
}

void ParticleSystem::Load(const std::string& name, Render* render)
{
    static const std::wstring kSuffixes[] = {L"", L".ptc"};
    const std::wstring path = base::ToWide(mFolder + name, base::TextEncoding::Utf8);
    std::unique_ptr<file::FileInfo> info(file::FileManager::Instance()->Open(path, kSuffixes, 2));
    if (!info)
        return;
    std::unique_ptr<base::Stream> stream(info->OpenStream());
    if (!stream)
        return;
    std::vector<uint8_t> memory(stream->Size());
    if (stream->Read(memory.data(), unsigned(memory.size())) != memory.size())
    {
        LW_LOG(L"%s: cannot read the particle file\n") << info->mFullPath;
        return;
    }
    // The library is given the vector's own bytes, so the vector has to outlive the handle; it
    // does, as the file is closed before the function returns.
    const HM_FILE file = Magic_OpenFileInMemory(memory.data(), memory.size());
    LoadFile(file, render);
    // The templates and atlases keep what they need; the parsed file can go.
    Magic_CloseFile(file);
}

void ParticleSystem::LoadFile(HM_FILE file, Render* render)
{
    if (file <= 0)
        return;
    // This file's atlases follow those of files loaded before it.
    LoadFolder(file, "", static_cast<int>(mAtlases.size()));
    const int count = Magic_GetStaticAtlasCount(file);
    for (int i = 0; i < count; ++i)
    {
        MAGIC_STATIC_ATLAS atlas{};
        std::unique_ptr<Image> image;
        if (Magic_GetStaticAtlas(file, i, &atlas) && render)
        {
            const std::wstring path = base::ToWide(mFolder + atlas.file, base::TextEncoding::Byte);
            (void)render->LoadImage(path, nullptr, image); // a missing atlas stays null
        }
        // Pushed even when null, or the later atlases would slide down a slot and emitters would
        // draw with the wrong image.
        mAtlases.push_back(std::move(image));
    }
}

void ParticleSystem::LoadFolder(HM_FILE file, const char* folder, int atlasBase)
{
    Magic_SetCurrentFolder(file, folder);
    MAGIC_FIND_DATA found;
    for (const char* entry = Magic_FindFirst(file, &found, MAGIC_FOLDER | MAGIC_EMITTER); entry;
         entry = Magic_FindNext(file, &found))
    {
        // No emitter means the entry is a folder. The recursive call enters it and steps back out
        // with "..", so the search goes on in this folder.
        if (found.emitter == 0)
        {
            LoadFolder(file, entry, atlasBase);
            continue;
        }
        const HM_EMITTER emitter = Magic_LoadEmitter(file, entry);
        if (emitter <= 0)
            continue;
        const char* texture = Magic_GetFileName(file);
        const bool textured = texture && Magic_HasTextures(file);
        // A later emitter of the same name replaces the earlier one.
        mTemplates[entry] = std::make_unique<ParticleEmitter>(emitter, textured ? texture : "",
                                                               Magic_GetStaticAtlasCount(file) > 0, atlasBase);
        if (mInterpolationMode != 0)
            Magic_SetInterpolationMode(emitter, mInterpolationMode == 1);
        Magic_SetLoopMode(emitter, mLoopMode);
    }
    Magic_SetCurrentFolder(file, "..");
}

std::unique_ptr<ParticleEmitter> ParticleSystem::CreateEmitter(const std::string& name) const
{
    auto it = mTemplates.find(name);
    return it == mTemplates.end() ? nullptr : it->second->Duplicate();
}

void ParticleSystem::ReleaseAtlases()
{
    // Templates and their copies stay; GetAtlas now answers null, so their lists are skipped when
    // drawn.
    mAtlases.clear();
}

Image* ParticleSystem::GetAtlas(int index) const
{
    return index >= 0 && size_t(index) < mAtlases.size() ? mAtlases[size_t(index)].get() : nullptr;
}
}
