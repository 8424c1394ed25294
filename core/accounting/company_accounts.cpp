#include "core/accounting/company_accounts.h"

#include "core/records/sql_values.h"

namespace ht {

namespace {

QStringList accountCustomColumns(int first, int last)
{
    QStringList columns;
    for (int i = first; i <= last; ++i)
        columns << QStringLiteral("prop_custom%1").arg(i);
    return columns;
}

// Each company column that a default chart of accounts provides, with its account's name.
const struct {
    const char* column;
    const char* account;
    bool upgraded;  // re-pointed by an upgrade too
} kDefaultAccountNames[] = {
    {"BankID", "Bank Account", true},
    {"bank_ap", "Bank Account", false},
    {"IncomeID", "Income", true},
    {"APID", "Accounts Payable", true},
    {"salary", "Wages::Salary", true},
    {"reg_pay", "Wages::Regular Hourly Pay", true},
    {"overtime_pay", "Wages::Overtime Pay", true},
    {"rrsp", "RRSP", true},
    {"union_dues", "Union Dues Clearing", true},
    {"fed_taxes", "Taxes::Federal", true},
    {"prov_taxes", "Taxes::Provincial", true},
    {"ei", "EI Clearing", true},
    {"cpp", "CPP Clearing", true},
    {"ei_expense", "Taxes::EI", true},
    {"cpp_expense", "Taxes::CPP", true},
    {"lmr_holding", "Security Deposits", true},
    {"rent_income", "Rental Income", true},
    {"parking_income", "Rental Income", false},
    {"other_income", "Other Income", true},
    {"rent_rec", "Rent Receivables", true},
    {"other_rec", "Accounts Receivables", true},
    {"rent_credit", "Tenant Rent Credit", true},
    {"lmr_credit", "Interest Expense::LMR Credit", true},
    {"wcb", "WCB", true},
};

}  // namespace

QStringList companyDefaultAccountSets(DefaultAccountMatch match)
{
    const bool shared = match == DefaultAccountMatch::OwnOrShared;
    const QString companies = shared ? QStringLiteral("(companyid = Companies.ID or companyid=0)")
                                     : QStringLiteral("companyid = companies.ID");
    const QString tail = shared ? QStringLiteral(" LIMIT 1)") : QStringLiteral(")");
    QStringList sets;
    for (const auto& d : kDefaultAccountNames) {
        if (!shared && !d.upgraded)
            continue;
        sets << QLatin1String(d.column) + QStringLiteral("=(SELECT chartofaccounts.ID from chartofaccounts WHERE ")
                + companies + QStringLiteral(" AND chartofaccounts.name=") + sqlText(QString::fromLatin1(d.account))
                + tail;
    }
    return sets;
}

QStringList companyDefaultAccountNames()
{
    QStringList names;
    for (const auto& d : kDefaultAccountNames)
        names << QString::fromLatin1(d.account);
    names.removeDuplicates();
    return names;
}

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
