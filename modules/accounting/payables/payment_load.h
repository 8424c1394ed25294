#pragma once
// Reading a stored payment, or a recurring payment template, back for the
// payment page: its header as stored, dates read as ISO text. Templates
// (table payment_recur) have no void date. Its lines are loaded by the grids.

#include "platform/ole_date_time.h"

#include <QString>

class DBPERM;
namespace ht {
class TransactionScope;
}

namespace accounting {

struct StoredPayment {
    int payeeId = 0;  // VendorID: a vendor, tenant or owner by paymentType
    int paymentType = 0;  // 0 vendor, 1 payroll, 2 tenant, 3 owner
    QString address;
    QString memo;
    QString name;
    QString itemNumber;  // a cheque number, "Direct" or "EFT"
    COleDateTime date;
    COleDateTime period;
    int buildingId = 0;
    int unitId = 0;
    int chartId = 0;
    bool voided = false;
    COleDateTime voidDate;  // null when none is stored
    int printed = 0;
    int reconciled = 0;
    COleDateTime reconcileDate;
    int taxId = 0;
};

// False when there is no such payment (or template).
bool loadStoredPayment(DBPERM& session, int id, bool isTemplate, StoredPayment& stored);

// The cheque counter of the account's bank information in the company; empty
// when it has none.
QString GetCurrentCheque(DBPERM& session, int accountId, int companyId);
// The same, read inside `scope` and locked until it ends, so that no other
// save takes the number meanwhile.
QString GetCurrentCheque(ht::TransactionScope& scope, int accountId, int companyId);

}  // namespace accounting
