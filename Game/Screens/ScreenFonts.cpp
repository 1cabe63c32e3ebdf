/*
 * Turns a font index into a resource handle by way of the root board's name table and the resource
 * manager.
 */
#include "Game/Screens/ScreenFonts.h"

#include "Core/Render/BMFont.h"
#include "Core/Resource/ResourceManager.h"
#include "Game/App/RootBoard.h"

namespace zv
{
resource::ResourcePtr screenFont(ScreenFont which)
{
    return resource::ResourceManager::Instance()->Get<render::BMFont>(L"pz/data/fonts/" +
                                                                      std::wstring(RootBoard::kFontNames[which]));
}
}
