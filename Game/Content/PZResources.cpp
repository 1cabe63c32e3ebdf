/*
 * Creates sprite sets on demand and hands out raw pointers to them. Each set sits behind its own
 * unique_ptr, so these pointers stay valid while the vector grows and end with clear. Where
 * several sets share a path, the oldest one answers.
 */
#include "Game/Content/PZResources.h"

#include "Core/App/Application.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Resource/ResourceManager.h"
#include "Game/Content/XmlAttributes.h"

#include <tinyxml2.h>

namespace zv
{
std::vector<base::SingletoneBase*> PZResources::GetDependencies()
{
    return base::ExistingDependencies({app::Application::Existing(), resource::ResourceManager::Existing()});
}

PZSpriteSet* PZResources::getSpriteSet(const std::wstring& path)
{
    if (PZSpriteSet* found = findSpriteSet(path))
        return found;
    // A set is registered even if its folder can't be opened; it then has no frames, and later
    // calls return it without trying the folder again.
    mSets.push_back(std::make_unique<PZSpriteSet>(path));
    return mSets.back().get();
}

PZSpriteSet* PZResources::findSpriteSet(const std::wstring& path) const
{
    for (const auto& set : mSets)
        if (set->mPath == path)
            return set.get();
    return nullptr;
}

PZSpriteSet* PZResources::getSpriteSetFromXML(const tinyxml2::XMLElement& element)
{
    const std::wstring psd = wideAttribute(element, "psd");
    const std::wstring img = wideAttribute(element, "img");
    if (psd.empty() && img.empty())
        return nullptr;
    // An empty attribute gives the bare "pz/", which many sets share; only
    // the paths the row actually names decide, so image-only rows do not
    // all fall on the first image-only set.
    const std::wstring layoutPath = L"pz/" + psd;
    const std::wstring imagePath = L"pz/" + img;
    // A row with only psd "a" takes the first set at "pz/a", whatever its image; a row that also
    // has img "b" needs "pz/b" as the image path too.
    for (const auto& set : mSets)
        if (set->mPath == layoutPath && (img.empty() || set->mImagePath == imagePath))
            return set.get();
    mSets.push_back(std::make_unique<PZSpriteSet>(element));
    return mSets.back().get();
}

void PZResources::loadSpriteSets(const std::wstring& path)
{
    // The container is open only for this call, so the sets must load their frames from it in
    // their constructors.
    std::unique_ptr<file::ImageContainer> shared(file::FileManager::Instance()->OpenImageContainer(path));
    if (!shared)
        return;
    std::vector<std::wstring> folders;
    (void)shared->ListFolders(L"", folders); // always Ok
    for (const std::wstring& folder : folders)
        mSets.push_back(std::make_unique<PZSpriteSet>(*shared, folder));
}

PZFrameEntry* PZResources::getFrame(const std::wstring& path, const std::string& state,
                                    const std::wstring& name) const
{
    PZSpriteSet* set = findSpriteSet(path);
    return set ? set->getFrame(state, name) : nullptr;
}

void PZResources::clear()
{
    // PZAnimation keeps a plain pointer to its set, so animations must not be used after this.
    mSets.clear();
}
}
