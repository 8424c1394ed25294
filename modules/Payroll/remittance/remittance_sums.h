#pragma once
// What a company owes the tax agency for its payroll: the withheld federal
// and provincial tax, EI and CPP on its four liability accounts, and the
// employer's shares (1.4 times the EI, once the CPP). Every amount is kept in
// whole cents, each share rounded once, so the remittance's lines add up to
// what it says is owed.

#include <QDate>
#include <QString>

#include <optional>

class DBPERM;

namespace payroll {

// The company's name and the seven accounts a remittance reads and writes.
struct RemittanceAccounts {
    QString companyName;
    int payables = 0;
    int fedTaxes = 0;
    int provTaxes = 0;
    int ei = 0;
    int cpp = 0;
    int eiExpense = 0;
    int cppExpense = 0;

    // nullopt when the company has no row.
    static std::optional<RemittanceAccounts> load(DBPERM& session, int companyId);
};

struct RemittanceTotals {
    qint64 federalCents = 0;
    qint64 provincialCents = 0;
    qint64 eiCents = 0;
    qint64 cppCents = 0;

    // 1.4 x EI, to the cent.
    qint64 eiEmployerCents() const;
    qint64 cppEmployerCents() const { return cppCents; }
    qint64 totalEiCents() const { return eiCents + eiEmployerCents(); }
    qint64 totalCppCents() const { return cppCents + cppEmployerCents(); }
    qint64 owedCents() const { return federalCents + provincialCents + totalEiCents() + totalCppCents(); }
};

struct RemittancePeriod {
    int companyId = 0;
    int propertyId = 0;  // 1 or more: that property's lines only
    QDate from;          // null: every line up to `until`, earlier remittances included
    QDate until;
};

// Without a From date, the balances of the four accounts up to Until; with
// one, the payroll postings between the two dates. nullopt when the query failed.
std::optional<RemittanceTotals> remittanceTotals(DBPERM& session, const RemittanceAccounts& accounts,
                                                 const RemittancePeriod& period);

// The invoice number that "Automatically assign" gives: Until as "yyMM", then
// the first ten characters of the property's name with its blanks removed.
QString remittanceInvoiceNumber(const QDate& until, const QString& propertyName);

}  // namespace payroll
