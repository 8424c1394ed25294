#pragma once
// One supplier, the payee of vendor invoices and cheques (table Vendors),
// with its default expense account from vendor_gl. Vendors of company 0 are
// shared by every company; a record without a company restriction (-1)
// lists the shared ones only.

#include "core/records/db_item.h"
#include "platform/ole_date_time.h"

class CVendorItem : public CDBItem {
public:
    QString VendorID;  // the vendor's code; stored as NULL when empty
    QString Contact;
    QString AccountNumber;  // the company's account number with the vendor
    QString City;
    QString PhoneNumber1;
    QString PhoneNumber2;
    QString Fax;
    QString MobilePhone;
    QString Email;
    QString Website;
    QString Address;
    QString Address2;
    int Province = 1;
    QString Postal;
    int Country = 1;
    QString VendorType;
    int AccountID = 0;   // written to AccountID; read from vendor_gl for the company
    int CompanyID = -1;  // also the company filter
    short due_type = 1;
    short due_days = 30;
    short discount_days = 0;
    short direct_payment = 0;
    double discount_percent = 0.0;
    short tax_id = 0;
    int IsActive = 1;  // 1 also filters the list to active vendors
    COleDateTime wsib;
    QString cheque_name;  // the vendor's name when saved empty
};

class VENDOR : public CVendorItem {
    HT_RECORD_PLAIN_COPIES(VENDOR, "Vendors")
public:
    const ht::RecordColumns& Columns() const override;
    // The bound columns' defaults; the company and activity of the
    // "companyid" and "isactive" restrictions, or -1 and 1.
    void reset() override;
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;
    void Copy(const CDBItem* other) override;
    // The vendor page of the accounting module, on this vendor.
    void EditItem(DBPERM* session, QWidget* parent) override;
    // 0 the name, 1 the code, 2 the first phone number as shown.
    QString GetColumnText(int column) override;

protected:
    void initDefaults()
    {
        allow_empty_name = false;
        column_widths[0] = 150;
    }
    // An empty cheque name becomes the vendor's name, in the record too.
    ht::SqlFragment GetWriteData() override;
    // The company's vendors and the shared ones (every vendor for company 0),
    // the active ones when IsActive is 1, by name; each with the first
    // account of vendor_gl for the company or company 0.
    ht::SqlFragment GetSelectString() override;
    bool MakeFromRow(CRow& row) override;
    ht::SqlFragment GetRestrictionsString() override;
    // A vendor with payments stays.
    bool DeleteItem() override;
};
