#pragma once
// Removes the ledger lines whose document is gone: lines of payments, vendor
// invoices, journal entries, deposits, sales and tenant ledger rows that no
// longer exist. Lines with a negative document number, and lines of every
// other kind of document, stay.

class DBPERM;
class QWidget;

namespace accounting {

// All lines or none, in one transaction; the user is told which, once it has
// ended. False when nothing was removed for a failure.
bool repairLedger(DBPERM& session, QWidget* parent = nullptr);

}  // namespace accounting
