#pragma once
// While one lives, the stand-in modules print as the program does, on the
// print-start road with no printer installed (the user is offered a PDF file),
// instead of into a throwaway file (core/tests/plugins/stand_in_print.h); or
// print nothing at all.

#include <QtGlobal>

namespace ht::test {

class StandInsPrintAsProgram {
public:
    StandInsPrintAsProgram() { qputenv("HT_TEST_STAND_INS_PRINT_AS_PROGRAM", "1"); }
    ~StandInsPrintAsProgram() { qunsetenv("HT_TEST_STAND_INS_PRINT_AS_PROGRAM"); }
    StandInsPrintAsProgram(const StandInsPrintAsProgram&) = delete;
    StandInsPrintAsProgram& operator=(const StandInsPrintAsProgram&) = delete;
};

// While one lives, the stand-in modules take each print request and begin no
// print for it, as a module does that finds nothing to print.
class StandInsPrintNothing {
public:
    StandInsPrintNothing() { qputenv("HT_TEST_STAND_INS_PRINT_NOTHING", "1"); }
    ~StandInsPrintNothing() { qunsetenv("HT_TEST_STAND_INS_PRINT_NOTHING"); }
    StandInsPrintNothing(const StandInsPrintNothing&) = delete;
    StandInsPrintNothing& operator=(const StandInsPrintNothing&) = delete;
};

}  // namespace ht::test
