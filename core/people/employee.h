#pragma once
// One employee of the office's payroll (table employees): identity and
// address, employment dates, pay, the accounts the pay components post to,
// tax settings and the figures of the year. The list holds the employees of a
// company and the shared ones, by last name (the inherited name).

#include "core/records/db_item.h"
#include "platform/ole_date_time.h"

class EMPLOYEE : public CDBItem {
    HT_RECORD(EMPLOYEE, "Employees")
public:
    const ht::RecordColumns& Columns() const override;
    // The bound columns' defaults; no last payment, no figures of the year,
    // the year to date up to now. The company of the "companyid" restriction
    // when the record has restrictions, and the "isactive" one when it has
    // at least two.
    void reset() override;
    void SetRestrictions(std::map<QString, QString>& restrictionMap) override;
    void Copy(const CDBItem* other) override;
    // Red for a former employee, and for one with a tax slip of highlightYear
    // or later (when highlightYear is set); black otherwise.
    COLORREF GetColor() override;
    // 0 "last, first", 1 the first phone number as shown, 2 the first address line.
    QString GetColumnText(int column) override;

    QString first_name;
    QString middle_initial;
    QString address1;
    QString address2;
    QString city;
    int province = 1;
    QString postal;
    int country = 1;
    QString position;
    QString sin;
    QString type;
    QString telephone1;
    QString email;
    COleDateTime hired;
    COleDateTime lastraise;
    COleDateTime fired;
    int paymethod = 0;
    int frequency = 0;
    int companyid = 0;  // written as 0 while vendors and employees are shared (GlobalAccounting)
    short active = 1;
    QString telephone2;
    COleDateTime birthdate;
    double salary = 0.0;
    int salary_acct = 0;
    double reg_hours = 0.0;
    double reg_rate = 0.0;
    int reg_acct = 0;
    double overtime_hours = 0.0;
    double overtime_rate = 0.0;
    int overtime_acct = 0;
    double holiday_rate = 0.0;
    double current_advances = 0.0;
    int prov_code = 1;
    int fed_code = 1;
    double cpp_ytd = 0.0;
    double ei_ytd = 0.0;
    bool ei_exempt = false;
    int fed_acct = 0;
    int prov_acct = 0;
    int ei_acct = 0;
    int cpp_acct = 0;
    double mbon = 0.0;
    double prescribed = 0.0;
    double childcare = 0.0;
    double lab_fed = 0.0;
    double lab_prov = 0.0;
    int pay_period = 0;
    double add_tax = 0.0;
    int add_tax_acct = 0;
    double fed_medical = 0.0;
    int fed_medical_acct = 0;
    double alimony_garnish = 0.0;
    int alimony_garnish_acct = 0;
    double rrsp = 0.0;
    int rrsp_acct = 0;
    double union_dues = 0.0;
    int union_dues_acct = 0;
    COleDateTime last_payment;  // read from the latest pay entry, written back as it is
    double tax_benefits = 0.0;
    double deduction1 = 0.0;
    int deduction1_acct = 0;
    double deduction2 = 0.0;
    int deduction2_acct = 0;
    double deduction3 = 0.0;
    int deduction3_acct = 0;
    double deduction4 = 0.0;
    int deduction4_acct = 0;
    double deduction5 = 0.0;
    int deduction5_acct = 0;
    double salary2 = 0.0;
    int salary2_acct = 0;
    double salary3 = 0.0;
    int salary3_acct = 0;
    double salary4 = 0.0;
    int salary4_acct = 0;
    bool cpp_exempt = false;
    double vacation_hours = 0.0;
    double vacation_pay = 0.0;
    short salary2_exempt = 0;
    short salary3_exempt = 0;
    short salary4_exempt = 0;

    // Read only: the CPP and EI of the pay entries of ytdDate's year up to
    // ytdDate, and the latest year with a tax slip.
    double cpp_calc = 0.0;
    double ei_calc = 0.0;
    int last_tax_year = 0;
    COleDateTime ytdDate;
    int highlightYear = 0;  // see GetColor

protected:
    // Every employee, or those of a company and the shared ones; by last
    // name. Not restricted to the record's own row.
    ht::SqlFragment GetSelectString() override;
    bool MakeFromRow(CRow& row) override;
    ht::SqlFragment GetRestrictionsString() override;
    // An employee with pay entries stays.
    bool DeleteItem() override;
};
