#pragma once
// Nothing waits for the user, and nothing is printed, while this thread holds
// the database connection: every other thread and program on the machine
// waits with it, and a transaction that rolls back afterwards cannot take back
// a box's message or a printed letter. The prompt service, the file choosers
// and printing ask here first and refuse while it is held.
//
// The platform knows nothing of the database: the database layer registers
// the question "does this thread hold the connection?". A refusal is logged as
// an error; tests install a reporter that fails the running test.

#include <QString>

#include <functional>

namespace ht {

class UserWaitGuard {
public:
    using HeldQuery = bool (*)();
    using Reporter = std::function<void(const QString& message)>;

    // Each answers what it replaces.
    static HeldQuery setConnectionHeldQuery(HeldQuery query);
    // Replaces the log; an empty reporter restores it.
    static Reporter setReporter(Reporter reporter);

    // True when this thread may show `what` now; otherwise reports it and
    // answers false.
    static bool mayWait(const QString& what);
};

}  // namespace ht
