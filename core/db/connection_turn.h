#pragma once
// A thread's turn on the session's connection: the machine-wide connection
// lock, taken in turn by the threads of this process. Re-entrant for the
// thread that has it.
//
// Nothing waits for the user while the turn is held: boxes, file choosers and
// printing refuse (platform/user_wait_guard.h). A holder may still wait for
// other work carried to the UI thread, so the UI thread never just blocks for
// the turn: while it waits it carries out the calls marshalled to it.

#include <functional>

class QString;
class QWidget;

namespace ht {

enum class PromptIcon;

class ConnectionTurn {
public:
    ConnectionTurn();
    ~ConnectionTurn();
    ConnectionTurn(const ConnectionTurn&) = delete;
    ConnectionTurn& operator=(const ConnectionTurn&) = delete;

    static bool heldByThisThread();
    // Runs `hook` now, or, while this thread holds the turn, once it lets go of it.
    static void whenReleased(std::function<void()> hook);
};

// A box that asks nothing (its one button is OK): shown now, or once this
// thread has let go of the turn (its transaction has ended), as nothing waits
// for the user while the turn is held.
void tellWhenFree(const QString& text, PromptIcon icon, QWidget* parent = nullptr);

}  // namespace ht
