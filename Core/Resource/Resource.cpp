/*
 * Guards loading and unloading with one flag. A repeated Load or UnLoad is logged and returns Ok
 * without doing the work again; the flag changes only after success, so a failed call can be
 * retried.
 */
#include "Core/Resource/Resource.h"

#include "Core/Base/Log.h"

namespace resource
{
LWResultEnum Resource::SetName(const std::wstring& name)
{
    // The new name stays even when Prepare fails.
    mName = name;
    return Prepare();
}

LWResultEnum Resource::Load()
{
    if (mLoaded)
    {
        LW_LOG_BLOCK(L"Trying to Load already loaded resource '%s'.\n") << mName;
        return LWResultEnum::Ok;
    }
    LWResultEnum result = DoLoad();
    if (Failed(result))
        return result;
    mLoaded = true;
    return LWResultEnum::Ok;
}

LWResultEnum Resource::UnLoad()
{
    if (!mLoaded)
    {
        LW_LOG_BLOCK(L"Trying to UnLoad already unloaded resource '%s'.\n") << mName;
        return LWResultEnum::Ok;
    }
    LWResultEnum result = DoUnLoad();
    if (Failed(result))
        return result;
    mLoaded = false;
    return LWResultEnum::Ok;
}
}
