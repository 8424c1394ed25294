#pragma once
// The save of a locker or a parking spot: what the save keeps as stored is
// read and the item written in one transaction, and a failed save is told
// with the entered values left for another try.

#include <QString>

#include <functional>

class CDBItem;
class DBPERM;
class QWidget;

namespace ht {
class TransactionScope;
}

namespace castova {

// What the user is told when the save fails.
struct SaveFailureTexts {
    QString duplicate;  // the server refused the name as taken
    QString failed;     // any other failure; when empty, the duplicate text
    QString gone;       // the stored item was deleted meanwhile
    QWidget* retry = nullptr;  // takes the focus afterwards, for another try
};

// Runs `prepare` (it may read in the transaction; false when the stored item
// it reads is gone) and writes `item`, then commits. False when anything
// failed or the item is gone; the user has been told then, over `parent`.
bool saveSharedItem(DBPERM& session, CDBItem& item, const std::function<bool(ht::TransactionScope&)>& prepare,
                    QWidget* parent, const SaveFailureTexts& texts);

}  // namespace castova
