/*
 * Builds the archives during the board's initialisation and returns that result.
 */
#include "Framework/PackScreen.h"

#include "Core/File/ArchiveBuilder.h"

namespace framework
{
LWResultEnum PackScreen::Init(const math::RectF&)
{
    return file::BuildArchives();
}
}
