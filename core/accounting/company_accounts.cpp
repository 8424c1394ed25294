#include "core/accounting/company_accounts.h"

namespace ht {

namespace {

QStringList accountCustomColumns(int first, int last)
{
    QStringList columns;
    for (int i = first; i <= last; ++i)
        columns << QStringLiteral("prop_custom%1").arg(i);
    return columns;
}

}  // namespace

const QStringList& companyAccountColumns()
{
    static const QStringList columns = QStringList{QStringLiteral("incomeid"),     QStringLiteral("bankid"),
                                                   QStringLiteral("buildingid"),   QStringLiteral("apid"),
                                                   QStringLiteral("salary"),       QStringLiteral("reg_pay"),
                                                   QStringLiteral("overtime_pay"), QStringLiteral("rrsp"),
                                                   QStringLiteral("union_dues"),   QStringLiteral("fed_taxes"),
                                                   QStringLiteral("prov_taxes"),   QStringLiteral("ei"),
                                                   QStringLiteral("cpp"),          QStringLiteral("wcb"),
                                                   QStringLiteral("ei_expense"),   QStringLiteral("cpp_expense"),
                                                   QStringLiteral("lmr_holding"),  QStringLiteral("rent_income"),
                                                   QStringLiteral("other_income"), QStringLiteral("parking_income"),
                                                   QStringLiteral("rent_rec"),     QStringLiteral("other_rec"),
                                                   QStringLiteral("rent_credit"),  QStringLiteral("lmr_credit")}
        + accountCustomColumns(1, 5) + QStringList{QStringLiteral("gst_paid")} + accountCustomColumns(6, 28)
        + QStringList{
            QStringLiteral("vacancy_loss"), QStringLiteral("bank_ap"), QStringLiteral("commercial_rent_income"),
            QStringLiteral("prepaid_rent"), QStringLiteral("nsf"),     QStringLiteral("use_company_defaults")};
    return columns;
}

const QStringList& propertyAccountColumns()
{
    static const QStringList columns = QStringList{QStringLiteral("rentrecid"),
                                                   QStringLiteral("otherrecid"),
                                                   QStringLiteral("lmracctid"),
                                                   QStringLiteral("rentincomeid"),
                                                   QStringLiteral("otherincomeid"),
                                                   QStringLiteral("bankid"),
                                                   QStringLiteral("rentcreditid"),
                                                   QStringLiteral("lmrcreditid"),
                                                   QStringLiteral("vacancylossid"),
                                                   QStringLiteral("ap_id"),
                                                   QStringLiteral("commercial_rent_income"),
                                                   QStringLiteral("prepaidrentid"),
                                                   QStringLiteral("nsfid"),
                                                   QStringLiteral("parkingincomeid")}
        + accountCustomColumns(1, 28);
    return columns;
}

bool isCompanyAccountColumn(const QString& name) { return companyAccountColumns().contains(name); }

bool isPropertyAccountColumn(const QString& name) { return propertyAccountColumns().contains(name); }

}  // namespace ht
