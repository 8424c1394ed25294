#pragma once
// One customer of the receivables side (table customers): a party other than
// a tenant that the office invoices. A company sees its own customers and the
// shared ones (company 0).

#include "core/records/db_item.h"

class CCustomerItem : public CDBItem {
public:
    QString strID;  // the customer's own code
    QString Contact;
    QString AccountNumber;
    QString City;
    QString PhoneNumber1;
    QString PhoneNumber2;
    QString Fax;
    QString MobilePhone;
    QString Email;
    QString Website;
    QString Address;
    QString Address2;
    int Province = 0;
    QString Postal;
    int Country = 0;
    QString Type;
    int AccountID = 0;  // the receivable account
    int CompanyID = 0;  // 0: shared by every company
    int IsActive = 1;
};

class CUSTOMER : public CCustomerItem {
    HT_RECORD(CUSTOMER, "customers")
public:
    const ht::RecordColumns& Columns() const override;
    // The bound columns' defaults; the company of the "companyid" restriction
    // when the record has restrictions.
    void reset() override;
    // Keeps the map; a map that is not empty gives the company ("companyid").
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;
    // The customers page of the accounting module, on this customer.
    void EditItem(DBPERM* session, QWidget* parent) override;
    // 0 the name, 1 the code, 2 the first phone number as shown.
    QString GetColumnText(int column) override;

protected:
    // The company's customers and the shared ones (every customer without a
    // company), by name. Not restricted to the record's own row.
    ht::SqlFragment GetSelectString() override;
    ht::SqlFragment GetRestrictionsString() override;
    // Refuses while a sale or a distributed cheque names the customer: it
    // would reopen without one and could not be saved again.
    bool DeleteItem() override;
};
