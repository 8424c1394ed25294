#pragma once
// The system test's way into the real program. When HT_TEST_DRIVER names a
// shared object, it is loaded before the login and its exports are called:
//
//   extern "C" void HtTestDriverStart();                    before the login
//   extern "C" void HtTestDriverReady(QWidget* mainWindow); once the start-up is done
//
// The driver then works the windows from the program's own event loop, as a
// user would, and ends the program itself. Without the variable nothing of
// this runs.

class QWidget;

namespace ht::shell {

void startTestDriver();
void testDriverReady(QWidget* mainWindow);

}  // namespace ht::shell
