#pragma once
// One vendor payment (table Payments), a cheque or other payment to a payee.
// The accounting module writes payments; this record lists the possible
// payees (the vendors of its company and the shared ones) and opens the
// payment page. The payment grid also takes it as its filter.

#include "core/records/db_item.h"
#include "platform/ole_date_time.h"

class CPaymentItem : public CDBItem {
public:
    int VendorID = 0;  // the payee
    QString Address;
    QString Memo;
    QString ItemNumber;  // the cheque number
    COleDateTime Date;   // as a filter: the first day of the range
    int BuildingID = 0;
    int UnitID = 0;
    int ChartID = 0;  // the paying account
    int CompanyID = 0;
    int number1 = 0;  // copied with the record, not read here
    int number2 = 0;
    QString Name;  // the payee's name as printed
};

class PAYMENT : public CPaymentItem {
    HT_RECORD(PAYMENT, "Payments")
public:
    const ht::RecordColumns& Columns() const override;
    // Only the company changes: the "companyid" restriction, or 0.
    void reset() override;
    // Emptied, then a map that is not empty gives the company and is kept.
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;
    void Copy(const CDBItem* other) override;
    // The payment page of the accounting module, on this payment.
    void EditItem(DBPERM* session, QWidget* parent) override;

protected:
    // Never written through the record: no SET part.
    ht::SqlFragment GetWriteData() override;
    // The payees: the company's vendors and the shared ones, by name.
    ht::SqlFragment GetSelectString() override;
    // Only the ID: the rows are vendors, not payments.
    bool MakeFromRow(CRow& row) override;
};
