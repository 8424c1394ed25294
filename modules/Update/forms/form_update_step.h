#pragma once
// The legal forms' step of the combined update run.

class DBPERM;
class QWidget;

namespace ht::update {

// Finds and writes the newer legal forms; a failed request is told (or kept
// quiet) by the updater and leaves the combined run going on. False, with
// nothing written or told, when the service was not reached, which ends it.
bool updateLegalForms(DBPERM& session, QWidget* window);

}  // namespace ht::update
