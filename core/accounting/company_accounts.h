#pragma once
// The default-account columns of companies and of properties: the only
// column names that a company's account map or a copy of the office-wide
// defaults may name. Names reach SQL from these lists, never from a caller.

#include "core/records/sql_fragment.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace ht {

// The account columns of `companies` in the order the company loads them,
// from incomeid to use_company_defaults (prop_custom5 holds the CAM account).
const QStringList& companyAccountColumns();
// The account columns of `buildings` that follow the company's defaults.
const QStringList& propertyAccountColumns();

// Whether `name` is one of the list's columns, spelt as the list spells it.
bool isCompanyAccountColumn(const QString& name);
bool isPropertyAccountColumn(const QString& name);

// How the company's default accounts are found by the name a default chart of
// accounts gives them.
enum class DefaultAccountMatch {
    // A new company: its own account or a shared one (company 0), the first
    // found, for every column.
    OwnOrShared,
    // An upgraded database: the company's own account, for every column but
    // bank_ap and parking_income (the schema scripts fill those from bankid
    // and rent_income).
    OwnOnly,
};

// The assignments of an "UPDATE Companies SET" that point each default-account
// column at its account by name, "<column>=(SELECT ...)" per column, between commas.
SqlFragment companyDefaultAccountAssignments(DefaultAccountMatch match);
// The default-account columns themselves, in the same order.
const std::vector<SqlFragment>& companyDefaultAccountColumns();
// The names of the accounts that the match points the columns at, each once.
QStringList companyDefaultAccountNames(DefaultAccountMatch match);

}  // namespace ht
