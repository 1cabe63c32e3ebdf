#pragma once

// A bitmap font in the XML form of the BMFont tool: "<name>.fnt" with its page
// images beside it. Shared through the resource manager; whoever loads it
// sets the renderer first.

#include "Core/Render/DrawParam.h"
#include "Core/Render/Font.h"
#include "Core/Render/Image.h"
#include "Core/Render/TextLayout.h"

#include <memory>
#include <string>
#include <vector>

namespace tinyxml2
{
class XMLElement;
}

namespace render
{
class Render;

class BMFont : public Font, public GraphicsFriend
{
public:
    BMFont() = default;
    ~BMFont() override;

    LWResultEnum Release() override;
    LWResultEnum DoLoad() override;
    LWResultEnum DoUnLoad() override;
    LWResultEnum DrawText(Graphics* context, DrawTextParam* transformer, const std::wstring& text,
                          const TextFormat& format, math::Point2* size) override;
    bool HasGlyph(wchar_t c) const override;

    // The renderer the page images are loaded with.
    void SetRender(Render* render) { mPageRender = render; }

    // Reads a whole .fnt document; on failure the font keeps what was read
    // before the failing element. Page images come through LoadPage.
    LWResultEnum Parse(const std::string& document);

    const GlyphTable& GetGlyphs() const { return mGlyphs; }
    const std::vector<std::unique_ptr<Image>>& GetPages() const { return mPages; }
    const std::string& GetFace() const { return mFace; }
    const std::string& GetCharset() const { return mCharset; }
    float GetFileLineHeight() const { return mFileLineHeight; }

protected:
    // The page image file at path; the font owns what it hands out.
    virtual LWResultEnum LoadPage(const std::wstring& path, std::unique_ptr<Image>& out);

private:
    LWResultEnum ParseInfo(const tinyxml2::XMLElement& info);
    LWResultEnum ParseCommon(const tinyxml2::XMLElement& common);
    LWResultEnum ParsePages(const tinyxml2::XMLElement& pages);
    LWResultEnum ParseChars(const tinyxml2::XMLElement& chars);
    LWResultEnum ParseKernings(const tinyxml2::XMLElement& kernings);
    LWResultEnum Refuse(const char* what, const char* detail = "");
    LWResultEnum DrawLayout(Graphics& context, const DrawTextParam* transformer, const TextLayout& layout);
    // Null for a page id without a loaded image.
    Image* GetPage(int id) const;
    void DeletePages();

    Render* mPageRender = nullptr;
    std::string mFace;
    bool mBold = false;
    bool mItalic = false;
    std::string mCharset;
    float mStretchH = 0.0f;
    bool mSmooth = false;
    int mAa = 0;
    int mPadding[4] = {}; // up, right, down, left
    float mSpacing[2] = {};
    int mOutline = 0;
    float mFileLineHeight = 0.0f; // common's lineHeight; the layout uses info's size
    float mScaleW = 0.0f;
    float mScaleH = 0.0f;
    GlyphTable mGlyphs;
    std::vector<std::unique_ptr<Image>> mPages; // by page id
    float mFontScale = 1.0f;    // the file manager's, taken at load
    float mContentScale = 1.0f; // the application's, taken at load and at every draw
};
}
