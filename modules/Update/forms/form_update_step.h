#pragma once
// The legal forms' step of the combined update run.

class DBPERM;
class QWidget;

namespace ht::update {

// Finds and writes the newer legal forms; a failed request is told (or kept
// quiet) by the updater and leaves the run going on to the next step.
void updateLegalForms(DBPERM& session, QWidget* window);

}  // namespace ht::update
