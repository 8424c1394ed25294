/*
 * One table ties each default account to its key in the account map, the suffix of its option and
 * the property column that takes it. companyDefaultOptions walks the table to turn the accounts on
 * show into option values. ApplyCompanyDefaults walks it again to build two maps from column to
 * suffix and leaves the copying to COMPANY::CopyDefaults. The two functions share nothing but the
 * table, so new options have to be stored before the copy can spread them.
 */
#include "modules/accounting/setup/company_default_options.h"

#include "core/accounting/company.h"
#include "core/text/number.h"

#include <vector>

namespace accounting {

namespace {

struct DefaultAccount {
    QString key;             // in the company's account map
    QString suffix;          // of its option
    QString propertyColumn;  // the properties' column the copy sets; empty none
    // Where this is false the option is still stored by companyDefaultOptions; only
    // ApplyCompanyDefaults passes over the row.
    bool copied;             // whether the copy sets it at all
};

const std::vector<DefaultAccount>& defaultAccounts()
{
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const std::vector<DefaultAccount> accounts = [] {
        const struct {
            const char* key;
            const char* suffix;
            const char* propertyColumn;
            bool copied;
        } fixed[] = {
            {"bankid", "bank", "bankid", true},
            {"incomeid", "income", "", true},
            {"apid", "ap", "ap_id", true},
            {"gst_paid", "gst_paid", "", true},
            {"bank_ap", "bank_ap", "", true},
            {"rent_income", "rent_income", "rentincomeid", true},
            {"rent_rec", "rent_rec", "rentrecid", true},
            {"other_income", "other_income", "otherincomeid", true},
            {"other_rec", "other_rec", "otherrecid", true},
            {"parking_income", "parking_income", "parkingincomeid", true},
            {"vacancy_loss", "vacancy_loss", "vacancylossid", true},
            {"commercial_rent_income", "comm_rent", "commercial_rent_income", true},
            {"lmr_holding", "lmr_holding", "lmracctid", true},
            {"lmr_credit", "lmr_credit", "lmrcreditid", true},
            {"rent_credit", "rent_credit", "rentcreditid", true},
            {"cam", "prop_custom5", "prop_custom5", true},
            {"prepaid_rent", "prepaid_rent", "prepaidrentid", true},
            {"nsf", "nsf", "nsfid", true},
            {"salary", "salary", "", true},
            {"reg_pay", "reg_pay", "", true},
            {"overtime_pay", "overtime_pay", "", true},
            {"ei", "ei", "", true},
            {"cpp", "cpp", "", true},
            {"cpp_expense", "cpp_expense", "", false},
            {"rrsp", "rrsp", "", true},
            {"union_dues", "union", "", true},
            {"fed_taxes", "fed", "", true},
            {"prov_taxes", "prov", "", true},
            {"wcb", "wcb", "", false},
            {"ei_expense", "ei_expense", "", false},
        };
        std::vector<DefaultAccount> all;
        for (const auto& f : fixed)
            all.push_back({QString::fromLatin1(f.key), QString::fromLatin1(f.suffix),
                           QString::fromLatin1(f.propertyColumn), f.copied});
        // Custom account 5 is the CAM account above.
        for (int n = 1; n <= 28; ++n) {
            // A second row for 5 would write the option company_default_prop_custom5 again after
            // the cam row, with 0 when the shown accounts hold no key prop_custom5.
            if (n == 5)
                continue;
            const QString custom = QStringLiteral("prop_custom%1").arg(n);
            all.push_back({custom, custom, custom, true});
        }
        return all;
    }();
    return accounts;
}

// The company's column of an account map key.
QString companyColumnOf(const QString& key)
{
    // The account map says cam where the company's column is prop_custom5; any other key doubles
    // as the column name.
    return key == QLatin1String("cam") ? QStringLiteral("prop_custom5") : key;
}

}  // namespace

std::map<QString, QString> companyDefaultOptions(const std::map<QString, int>& shown)
{
    std::map<QString, QString> options;
    for (const DefaultAccount& account : defaultAccounts()) {
        const auto found = shown.find(account.key);
        // A missing key is written as 0 instead of being left out, so an account stored earlier
        // under that option does not linger.
        options[QStringLiteral("company_default_") + account.suffix] =
            CNumber::toString(found == shown.end() ? 0 : found->second, 0);
    }
    return options;
}

bool ApplyCompanyDefaults(COMPANY& company)
{
    std::map<QString, QString> propertyColumns;
    std::map<QString, QString> companyColumns;
    for (const DefaultAccount& account : defaultAccounts()) {
        if (!account.copied)
            continue;
        // Both maps run from the column to fill to the option suffix: the apid row gives apid ->
        // ap for the company and ap_id -> ap for its properties.
        companyColumns[companyColumnOf(account.key)] = account.suffix;
        // Rows such as incomeid or salary have no property column and reach the company alone.
        if (!account.propertyColumn.isEmpty())
            propertyColumns[account.propertyColumn] = account.suffix;
    }
    return company.CopyDefaults(propertyColumns, companyColumns);
}

}  // namespace accounting
