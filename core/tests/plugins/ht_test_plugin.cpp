// A small module for the module-loading tests: two plain exports.

extern "C" __attribute__((visibility("default"))) int HtTestPluginAnswer() { return 42; }

extern "C" __attribute__((visibility("default"))) int HtTestPluginAdd(int a, int b) { return a + b; }
