// A module that asks the frame to unload it from inside its own call and then
// goes on running: flag 5 marks the end of that call, flag 7 its ExitNow.

#include "core/modules/module_export.h"
#include "platform/host_frame.h"
#include "shell/module_protocol.h"

#include <dlfcn.h>

HT_MODULE_EXPORT void ExitNow() { ht::hostFrame()->moduleFlag(1, 7); }
HT_CHECK_EXPORT(ht::shell::kExitNow, ExitNow);

HT_MODULE_EXPORT void AskExit(DBPERM*, QWidget*)
{
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&AskExit), &info);
    // The handle of this very module; the lookup's own reference is given back at once.
    void* self = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    dlclose(self);
    ht::hostFrame()->moduleExit(self);
    ht::hostFrame()->moduleFlag(1, 5);
}
static_assert(std::is_same_v<decltype(&AskExit), ht::shell::CallForm1Fn>);
