#pragma once
// The queue of direct payments as the submission works on it: the items of
// one company still to send (batch 0), their counterparty details opened
// under the bank password, debits first and then by name; the batch and
// customer number proposed for the next file; the check of each item's
// accounts; and the corrections, stored with the counterparty sealed again.

#include "modules/Zelmont/writer/banking_item.h"

#include <QString>
#include <QStringList>

#include <vector>

class CBankFieldCipher;
class DBPERM;

namespace ht::zelmont {

enum class QueueShow { All, Credits, Debits };

// The queued items of `companyId` (every company for 0 or less). An item
// whose counterparty details do not open under the password keeps them
// empty, so that its check fails and it cannot be sent; `unreadable` counts them.
// `storedAmounts` receives each item's amount as the table holds it (signed), in the items' order.
std::vector<BANKINGITEM> loadQueue(DBPERM& session, const CBankFieldCipher& cipher, int companyId, QueueShow show,
                                   int* unreadable = nullptr, QStringList* storedAmounts = nullptr);

struct BatchProposal {
    QString batch;
    QString customer;
};
// The company's last batch + 1 and its customer number; the settings'
// where the company has no row; its highest sent batch + 1 (or 1) where its
// row holds no batch.
BatchProposal proposeBatch(DBPERM& session, int companyId);

struct ItemCheck {
    bool accountsSet = false;  // every account has its usual length and the name is not blank
    QString errors;            // one line per rule broken, for a ticked item
};
ItemCheck checkItem(const BANKINGITEM& item);

// The corrections, each one statement. The counterparty is stored sealed;
// TooLong when a detail would not fit its column; KeyChanged, nothing
// stored, when another client changed the bank password since `cipher` was
// made (checked in the write's transaction).
enum class StoreResult { Stored, TooLong, KeyChanged, Failed };
StoreResult storeCounterparty(DBPERM& session, const CBankFieldCipher& cipher, const BANKINGITEM& item);
bool storeOwnAccount(DBPERM& session, const BANKINGITEM& item);
bool storeAmount(DBPERM& session, int id, double amount);
bool storeDate(DBPERM& session, int id, const COleDateTime& date);
// Deletes the items still queued among `ids`; true for none.
bool deleteQueued(DBPERM& session, const std::vector<int>& ids);

}  // namespace ht::zelmont
