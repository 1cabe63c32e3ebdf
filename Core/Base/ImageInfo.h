#pragma once

// The description of one image of a layer document: where it sits on the
// canvas, how opaque it is, and where its pixels come from (an image file, a
// region of an atlas image, or pixels the document holds in memory).

#include "Core/Math/Point.h"
#include "Core/Math/Rect.h"

#include <string>

namespace base
{
class ImageInfo
{
public:
    ImageInfo() = default;
    // The rectangle is stored as floats, multiplied by the content scale.
    ImageInfo(const std::wstring& name, const math::Rect& rect, int opacity, int index, bool placed,
              bool pixelsInMemory, float contentScale)
        : mName(name), mOpacity(opacity), mIndex(index), mPlaced(placed), mPixelsInMemory(pixelsInMemory),
          mContentScale(contentScale),
          mRect{rect.x * contentScale, rect.y * contentScale, rect.width * contentScale, rect.height * contentScale}
    {
    }
    virtual ~ImageInfo() = default;

    std::wstring mName;
    int mOpacity = 255;
    int mIndex = 0;
    bool mPlaced = true;
    bool mPixelsInMemory = false;
    bool mInAtlas = false;
    std::wstring mAtlasName;     // full path of the atlas image
    math::Point2 mUvOffset;      // the region's corner in the atlas
    math::Point2 mUvScale{1, 1}; // the region's size in texture units
    float mContentScale = 1.0f;
    math::RectF mRect;
};
}
