#pragma once
// The legal forms' step of the combined update run.

class DBPERM;
class QWidget;

namespace ht::update {

// Finds and writes the newer legal forms; false when the update service was
// not reached.
bool updateLegalForms(DBPERM& session, QWidget* window);

}  // namespace ht::update
