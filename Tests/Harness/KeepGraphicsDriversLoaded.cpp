// Mesa loads its driver with dlopen and unloads it when the last GL context
// goes away. Leaks inside the driver are then reported against an unknown
// module, which no suppression can name. Pinning the driver modules keeps
// their names in the reports, so Tests/lsan.supp can filter them.

#include <dlfcn.h>

namespace
{
struct DriverPin
{
    DriverPin()
    {
        const char* modules[] = {
            "libEGL_mesa.so.0",
            "libGLX_mesa.so.0",
            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
            "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so",
        };
        for (const char* module : modules)
            dlopen(module, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    }
};

const DriverPin gDriverPin;
}
