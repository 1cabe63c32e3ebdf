#include "Framework/PackScreen.h"

#include "Core/File/ArchiveBuilder.h"

namespace gui
{
LWResultEnum PackScreen::Init(const math::RectF&)
{
    return file::BuildArchives();
}
}
