#pragma once
// The combined update run after the version check and after a schema
// upgrade: each kind of update is a step of its own, run in order.

#include <vector>

class DBPERM;
class QWidget;

namespace update {

// What a step and the run return: done, or the update service not reached.
inline constexpr int kUpdateDone = 0;
inline constexpr int kServiceNotReached = 123;

struct UpdateAllStep {
    const char* what;
    // Skipped for a hosted database, whose service keeps it current.
    bool ownServerOnly;
    // Uses what it fetches: skipped, quietly, while no update key is set up.
    bool fetches;
    // `window` receives the step's notices; null shows none.
    int (*run)(DBPERM& session, QWidget* window);
};

// The steps, in the order they run.
const std::vector<UpdateAllStep>& updateAllSteps();

// Runs `steps` in order; a step that did not reach the service ends the run
// with kServiceNotReached.
int runUpdateAll(DBPERM& session, QWidget* window, const std::vector<UpdateAllStep>& steps = updateAllSteps());

}  // namespace update
