// Linked into every program of a sanitizer build (the game, its tools and its
// tests): the leak checker's defaults for this project.

#include <dlfcn.h>

// Leaks inside system graphics, windowing, desktop-bus and image libraries
// (DevIL on some damaged files), not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libGLX\n"
           "leak:libGL.so\n"
           "leak:libEGL\n"
           "leak:libglapi\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n"
           "leak:libLLVM\n"
           "leak:libX11\n"
           "leak:libxcb\n"
           "leak:libdbus\n"
           "leak:libSDL2\n"
           "leak:libfontconfig\n"
           "leak:libIL.so\n";
}

// The leak checker's record of dynamic thread-local blocks (those of libraries
// loaded with dlopen, the GL driver's) goes wrong with this C library, and its
// stop-the-world tracer then crashes on a bogus range after a passing test
// ("Tracer caught signal 11"). Without that record those blocks are not
// scanned; the programs' own thread-locals are static and still are.
extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0:intercept_tls_get_addr=0";
}

namespace
{
// Mesa loads its driver with dlopen and unloads it when the last GL context
// goes away. Leaks inside the driver are then reported against an unknown
// module, which no suppression can name. Pinning the driver modules keeps
// their names in the reports.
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
