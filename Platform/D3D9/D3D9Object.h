#pragma once

// Reference counting of the objects a device creates. The application's
// references (AddRef/Release) and the device's own bindings (SetTexture,
// SetStreamSource, SetRenderTarget...) are counted apart: Reset looks only at
// the application's, as Direct3D 9 does, and an object the application has
// released lives on while it is still bound. While the application holds an
// object, the object holds the device.

#include "Platform/D3D9/D3D9.h"

namespace d3d9
{
class D3D9Device;

template <class Interface>
class D3D9Object : public Interface
{
public:
    explicit D3D9Object(D3D9Device* device) : mDevice(device) { AddDeviceRef(); }

    ULONG AddRef() override
    {
        if (mAppRefs++ == 0)
            AddDeviceRef();
        return mAppRefs;
    }

    ULONG Release() override
    {
        if (mAppRefs == 0)
            return 0;
        const ULONG left = --mAppRefs;
        if (left == 0)
        {
            D3D9Device* device = mDevice;
            if (mBindingRefs == 0)
                delete this;
            ReleaseDeviceRef(device);
        }
        return left;
    }

    void AddBindingRef() { ++mBindingRefs; }
    void ReleaseBindingRef()
    {
        if (--mBindingRefs == 0 && mAppRefs == 0)
            delete this;
    }

    ULONG AppRefs() const { return mAppRefs; }
    D3D9Device* Device() const { return mDevice; }

protected:
    ~D3D9Object() override = default;

private:
    void AddDeviceRef();
    static void ReleaseDeviceRef(D3D9Device* device);

    D3D9Device* mDevice;
    ULONG mAppRefs = 1;
    ULONG mBindingRefs = 0;
};

// A device binding that holds its object through the binding count.
template <class T>
void BindObject(T*& slot, T* object)
{
    if (slot == object)
        return;
    if (object)
        object->AddBindingRef();
    if (slot)
        slot->ReleaseBindingRef();
    slot = object;
}
}
