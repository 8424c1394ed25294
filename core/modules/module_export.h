#pragma once
// How a module declares its exports. Each module has one header beside it that
// names every export with its pointer type (an ExportOf descriptor); the
// module's definitions are checked against it with HT_CHECK_EXPORT, and callers
// resolve a descriptor with ht::resolveExport (core/modules/module_loader.h),
// so the name and the type a caller uses are always the ones the module defines.

#include <string_view>
#include <type_traits>

// An export: C linkage (bound by its plain name) and visible even when the
// module hides everything else.
#define HT_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace ht {

// An export of a module: its name and the pointer type it is called through.
template <class Fn>
struct ModuleExport {
    static_assert(std::is_pointer_v<Fn> && std::is_function_v<std::remove_pointer_t<Fn>>,
                  "an export is called through a function pointer");
    using Pointer = Fn;
    const char* name;
};

}  // namespace ht

// Ties the definition `function` to its descriptor: the same name and the same type.
#define HT_CHECK_EXPORT(descriptor, function)                                                                          \
    static_assert(std::is_same_v<decltype(&function), std::remove_cvref_t<decltype(descriptor)>::Pointer>,             \
                  #function " does not have the type its export declares");                                            \
    static_assert(std::string_view(descriptor.name) == #function, #function " is declared under another name")
