#pragma once
// A thread's turn on the session's connection: the machine-wide connection
// lock, taken in turn by the threads of this process. Re-entrant for the
// thread that has it.
//
// A thread holding the turn may wait for the UI thread (a box shown from a
// transaction). So the UI thread never just blocks for the turn: while it
// waits it carries out the calls marshalled to it, and the holder's box gets
// its answer.

namespace ht {

class ConnectionTurn {
public:
    ConnectionTurn();
    ~ConnectionTurn();
    ConnectionTurn(const ConnectionTurn&) = delete;
    ConnectionTurn& operator=(const ConnectionTurn&) = delete;

    static bool heldByThisThread();
};

}  // namespace ht
