#pragma once
// Stand-in modules: while one is set, LoadDll loads the test's own module file
// wherever the program asks for a real module by name. No test module ever
// takes a real module's file name in the program folder, and a test can make a
// module missing, or one without the export, by pointing its name elsewhere.

#include <QString>

namespace ht::test {

// Loads the module file `standIn` (e.g. "ht_test_castova") wherever module
// `name` is asked for, letter case ignored; an empty `standIn` removes it.
// With no stand-in left, the loader is back to the program's own behaviour.
void setModuleStandIn(const QString& name, const QString& standIn);

// Whether the test module file `fileName` (e.g. "ht_test_plugin.so") is
// loaded in this process at the moment.
bool testModuleLoaded(const QString& fileName);

// The folder of the test modules, "test_modules" in the program folder: the
// test program finds them there by name. Called once as it starts.
void useTestModuleFolder();

}  // namespace ht::test
