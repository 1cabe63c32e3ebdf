/*
 * Presents a layered document as a set of named images, read either from a folder with
 * "layers.xml" or from a .psd file held in memory. The constructors do the reading: they fill a
 * map sorted by name for lookups, and mOrder, a list of pointers into that map, for access by
 * index. A std::map never moves its elements, so those pointers, and the ones FindImageInfo
 * returns, stay good while the container lives. The folder form fetches bytes through its parent
 * container; the .psd form takes pixels from its own document. After a failed load both
 * collections are empty and lookups return null.
 */
#include "Core/File/ImageContainer.h"

#include "Core/Base/Log.h"
#include "Core/Base/Path.h"
#include "Core/Base/Stream.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/FileManager.h"
#include "Core/File/PsdFile.h"
#include "Core/File/PsdFolder.h"
#include "Platform/Win32/Utf8.h"

#include <tinyxml2.h>

#include <memory>

namespace file
{
const std::wstring kImageSuffixes[kImageSuffixCount] = {L"", L".dds", L".jpg", L".gif", L".png", L".tga"};

namespace
{
// Layer documents are laid out for a content scale of 1.
constexpr float kContentScale = 1.0f;

// Changes only A to Z, whatever the locale: "Btn/Ä" becomes "btn/Ä".
std::wstring LowerAscii(std::wstring text)
{
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}

std::wstring FolderKey(const std::wstring& folder)
{
    return LowerAscii(base::NormalizeFolderPath(folder));
}

// A text shorter than the prefix simply compares unequal, and an empty prefix matches everything.
bool StartsWith(const std::wstring& text, const std::wstring& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The Unicode name block where the file has one; otherwise the stored name,
// which current editors write as UTF-8 and older ones in the system code page.
std::wstring LayerName(const psd::Layer& layer)
{
    if (!layer.unicodeName.empty())
        return win32::Utf16ToWide(layer.unicodeName);
    // Plain ASCII passes the UTF-8 test and reads the same either way. A byte 0xE9 followed by an
    // ASCII letter is not valid UTF-8, so such a name is read in the system code page.
    return base::ToWide(layer.name, win32::IsValidUtf8(layer.name) ? base::TextEncoding::Utf8
                                                                      : base::TextEncoding::Ansi);
}
}

std::wstring ImageContainer::GetRootPath()
{
    return mParent->GetRootPath() + mName + L"/";
}

PsdFolder::PsdFolder(const std::wstring& name, FileContainer* parent) : ImageContainer(name, parent)
{
    std::unique_ptr<FileInfo> info(parent->Open(name + L"/layers.xml"));
    std::unique_ptr<base::Stream> stream(info ? info->OpenStream() : nullptr);
    if (!stream)
        return;
    std::string text(stream->Size(), '\0');
    // A short read counts as no description at all, so a cut-off text is not parsed.
    if (stream->Read(text.data(), static_cast<unsigned>(text.size())) != text.size())
        return;
    Parse(text);
}

void PsdFolder::Parse(const std::string& text)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
        return;
    const tinyxml2::XMLElement* root = document.FirstChildElement("Layers");
    if (!root)
        return;
    // Read once, so a later change of the scale does not reach rectangles already built. The casts
    // drop the fraction: x="15" at a scale of 0.5 gives 7.
    const float scale = FileManager::Instance()->mImageScale;
    for (const tinyxml2::XMLElement* layer = root->FirstChildElement("Layer"); layer;
         layer = layer->NextSiblingElement("Layer"))
    {
        const char* name = layer->Attribute("name");
        if (!name)
            break;
        math::Rect rect{static_cast<int>(layer->IntAttribute("x") * scale),
                        static_cast<int>(layer->IntAttribute("y") * scale),
                        static_cast<int>(layer->IntAttribute("width") * scale),
                        static_cast<int>(layer->IntAttribute("height") * scale)};
        std::wstring key = base::ToWide(name, base::TextEncoding::Utf8);
        // The key is passed twice, for the map and for the description itself. A missing opacity
        // means 255 and a missing ind 0; try_emplace leaves an earlier entry of the same name
        // untouched.
        auto [it, inserted] = mImages.try_emplace(
            key, key, rect, layer->IntAttribute("opacity", 255), layer->IntAttribute("ind"), true, false,
            kContentScale);
        if (!inserted)
        {
            LW_LOG(L"Layer '%s' appears twice in '%s'; the first one is used.\n") << key << GetRootPath() + L"layers.xml";
            continue;
        }
        base::ImageInfo& info = it->second;
        mOrder.push_back(&info);
        if (const char* atlas = layer->Attribute("atlas"))
        {
            float tu1 = layer->FloatAttribute("tu1", 0.0f);
            float tv1 = layer->FloatAttribute("tv1", 0.0f);
            float tu2 = layer->FloatAttribute("tu2", 1.0f);
            float tv2 = layer->FloatAttribute("tv2", 1.0f);
            info.mInAtlas = true;
            info.mAtlasName = GetRootPath() + base::ToWide(atlas, base::TextEncoding::Utf8);
            // The stored v runs opposite to the file's, so the offset is taken from tv2. With
            // tu1=0.25, tv1=0.5, tu2=0.75 and tv2=1.0 the offset is {0.25, 0} and the scale {0.5,
            // 0.5}; with no coordinates given they are {0, 0} and {1, 1}, the whole atlas.
            info.mUvOffset = {tu1, 1.0f - tv2};
            info.mUvScale = {tu2 - tu1, tv2 - tv1};
        }
    }
}

std::unique_ptr<base::Stream> PsdFolder::OpenStream(const std::wstring& path)
{
    return mParent->OpenStream(mName + L"/" + path);
}

std::unique_ptr<base::StreamCreator> PsdFolder::CreateStreamCreator(const std::wstring& path)
{
    return mParent->CreateStreamCreator(mName + L"/" + path);
}

std::unique_ptr<ImageFileInfo> PsdFolder::OpenImage(const std::wstring& name, const std::wstring* extensions,
                                                    int count, int* index)
{
    auto it = mImages.find(name);
    if (it == mImages.end())
        return nullptr;
    std::wstring fullPath = name;
    // An atlas image is described by mAtlasName and its region, so no file of its own is looked
    // for and index is left alone. Otherwise the matching suffix completes the path: "btn/play"
    // found as ".png" becomes "btn/play.png".
    if (!it->second.mInAtlas && count > 0)
    {
        int found = 0;
        if (!mParent->FileExists(mName + L"/" + name, extensions, count, &found))
            return nullptr;
        fullPath += extensions[found];
        if (index)
            *index = found;
    }
    return std::make_unique<ImageFileInfo>(base::GetFileNameWithoutExtension(name), fullPath, this,
                                           mParent->IsPacked(), it->second);
}

const base::ImageInfo* PsdFolder::FindImageInfo(const std::wstring& name)
{
    auto it = mImages.find(name);
    return it == mImages.end() ? nullptr : &it->second;
}

void PsdFolder::ListImages(const std::wstring& folder, bool recursive, std::vector<std::wstring>& names,
                           bool relativeNames)
{
    const std::wstring prefix = FolderKey(folder);
    // Walks mOrder rather than the map, so names are appended in file order. With the prefix
    // "btn/", "btn/play" leaves "play", while "btn/big/play" leaves "big/play" and is listed only
    // when recursive.
    for (const base::ImageInfo* info : mOrder)
    {
        if (!StartsWith(info->mName, prefix))
            continue;
        std::wstring remainder = info->mName.substr(prefix.size());
        if (!recursive && remainder.find(L'/') != std::wstring::npos)
            continue;
        names.push_back(relativeNames ? remainder : info->mName);
    }
}

void PsdFolder::ListFolders(const std::wstring& folder, std::vector<std::wstring>& names)
{
    const std::wstring prefix = FolderKey(folder);
    std::wstring last;
    // Names with a common prefix stand together in the sorted map, so the walk starts at the first
    // and stops at the first mismatch. For the same reason comparing with the last folder is
    // enough to drop repeats: "btn/play" and "btn/stop" give "btn" once.
    for (auto it = mImages.lower_bound(prefix); it != mImages.end() && StartsWith(it->first, prefix); ++it)
    {
        size_t slash = it->first.find(L'/', prefix.size());
        if (slash == std::wstring::npos)
            continue;
        std::wstring sub = it->first.substr(prefix.size(), slash - prefix.size());
        if (sub != last)
            names.push_back(sub);
        last = sub;
    }
}

bool PsdFolder::HasImage(const std::wstring& name)
{
    return mImages.count(LowerAscii(name)) != 0;
}

bool PsdFolder::FileExists(const std::wstring& name)
{
    // Asks the parent for a file and does not consult mImages, so an atlas image without a file of
    // its own is not found here.
    return mParent->FileExists(mName + L"/" + name, kImageSuffixes, kImageSuffixCount, nullptr);
}

bool PsdFolder::HasFolder(const std::wstring& path)
{
    const std::wstring prefix = FolderKey(path);
    for (auto it = mImages.lower_bound(prefix); it != mImages.end() && StartsWith(it->first, prefix); ++it)
        if (it->first.find(L'/', prefix.size()) != std::wstring::npos)
            return true;
    return false;
}

PsdFile::PsdFile(const std::wstring& path, FileContainer* parent) : ImageContainer(path, parent)
{
    std::string error;
    if (!psd::LoadDocument(path, mDocument, &error))
    {
        LW_LOG(L"Cannot read the layer document '%s': %s.\n") << path << base::ToWide(error, base::TextEncoding::Utf8);
        return;
    }
    // From the top of the stack down; the bottom layer is the document's
    // background and never an image.
    std::vector<std::wstring> folders;
    std::wstring prefix;
    // The test comes before the decrement: four layers give i = 3, 2, 1, and a document with one
    // layer or none gives no pass at all.
    for (size_t i = mDocument.layers.size(); i-- > 1;)
    {
        const psd::Layer& layer = mDocument.layers[i];
        std::wstring name = LayerName(layer);
        if (layer.type != psd::LayerType::Pixels)
        {
            // Going down the stack, GroupStart opens a folder and another non-pixel layer closes
            // the innermost one; the check for empty keeps an unmatched close from popping an
            // empty list. Open folders "Menu" and "Top" give the prefix "Menu/Top/".
            if (layer.type == psd::LayerType::GroupStart)
                folders.push_back(name);
            else if (!folders.empty())
                folders.pop_back();
            prefix.clear();
            for (const std::wstring& folder : folders)
                prefix += folder + L"/";
            continue;
        }
        std::wstring imagePath = prefix + name;
        math::Rect rect{layer.left, layer.top, layer.width, layer.height};
        bool placed = true;
        // The whole path is searched, so a mark in a folder's name also applies to the layers
        // inside it. "|box" wins when both marks are present.
        if (imagePath.find(L"|box") != std::wstring::npos)
            placed = false;
        else if (imagePath.find(L"|center") != std::wstring::npos)
        {
            placed = false;
            // Shrinks the rectangle to its middle point with integer division: left 10 and width
            // 31 give x = 25.
            rect = {layer.left + layer.width / 2, layer.top + layer.height / 2, 0, 0};
        }
        PsdFileLayer description;
        static_cast<base::ImageInfo&>(description) =
            base::ImageInfo(imagePath, rect, layer.opacity, static_cast<int>(i), placed, true, kContentScale);
        // Points into mDocument.layers, so that list must not change once the container is built.
        description.mLayer = &layer;
        auto [it, inserted] = mLayers.emplace(imagePath, description);
        // The address must be that of the map's element, because description ends with this pass.
        // When two layers share a path, the upper one is kept.
        if (inserted)
            mOrder.push_back(&it->second);
    }
}

std::unique_ptr<base::Stream> PsdFile::OpenStream(const std::wstring& path)
{
    auto it = mLayers.find(path);
    if (it == mLayers.end())
        return nullptr;
    const std::vector<uint32_t>& pixels = it->second.mLayer->pixels;
    return std::make_unique<base::MemoryStream>(pixels.data(),
                                                static_cast<unsigned>(pixels.size() * sizeof(uint32_t)));
}

std::unique_ptr<ImageFileInfo> PsdFile::OpenImage(const std::wstring& name, const std::wstring* extensions,
                                                  int count, int* index)
{
    auto it = mLayers.find(name);
    if (it == mLayers.end())
        return nullptr;
    // A layer has no file suffix, so the position of the empty one is reported, which is 0 for
    // kImageSuffixes. If the list has no empty suffix, index keeps its old value.
    for (int i = 0; i < count; ++i)
        if (extensions[i].empty() && index)
            *index = i;
    return std::make_unique<ImageFileInfo>(base::GetFileName(name), name, this, true, it->second);
}

const base::ImageInfo* PsdFile::FindImageInfo(const std::wstring& name)
{
    auto it = mLayers.find(name);
    return it == mLayers.end() ? nullptr : &it->second;
}
}
