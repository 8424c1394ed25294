/*
 * Loads an optional shared object on first use and forwards each call to an export found by name,
 * skipping a missing one.
 */
#include "shell/test_driver.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

namespace {

void* driver()
{
    // Initialised once, so both calls share one handle; a null is kept too.
    static void* const handle = []() -> void* {
        const QByteArray path = qgetenv("HT_TEST_DRIVER");
        if (path.isEmpty())
            return nullptr;
        // RTLD_NOW makes unresolved functions fail here, not midway through a run.
        void* loaded = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!loaded) {
            // A test that asked for a driver must not go on without it.
            std::fprintf(stderr, "HT_TEST_DRIVER: %s\n", dlerror());
            std::exit(3);
        }
        return loaded;
    }();
    return handle;
}

}  // namespace

void ht::shell::startTestDriver()
{
    if (void* handle = driver())
        if (auto start = reinterpret_cast<void (*)()>(dlsym(handle, "HtTestDriverStart")))
            start();
}

void ht::shell::testDriverReady(QWidget* mainWindow)
{
    // dlsym checks no types: the cast must match the export's signature.
    if (void* handle = driver())
        if (auto ready = reinterpret_cast<void (*)(QWidget*)>(dlsym(handle, "HtTestDriverReady")))
            ready(mainWindow);
}
