#pragma once
// The fixed table of start-up schema steps.

#include <QString>
#include <vector>

namespace ht::onvarda {

struct SchemaStep {
    QString script;   // "#103": sql/scripts/103.sql; empty for a step that only marks its version
    QString version;  // "2.05.00"
    QString probe;    // a SELECT that fails while the script's work is missing; empty for none
};

// The 68 steps; the form-cache migration runs after the first kStepsBeforeFormCache.
const std::vector<SchemaStep>& startupSteps();
constexpr int kStepsBeforeFormCache = 10;
// The first client that brings reports of its own, with the step that makes room for them.
inline constexpr char kShippedReportsVersion[] = "3.00.41";

}  // namespace ht::onvarda
