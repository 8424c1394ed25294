#pragma once
// The books agree. Each rule below is one way they can part; DatabaseTest
// checks the suite's database against every rule after each test that leaves
// book rows. A suite whose test breaks one rule on purpose leaves out that
// rule alone, saying why, with HT_BOOKS_RULE_OFF; the others still run.

#include "tests/support/admin_connection.h"

#include <QString>
#include <QStringList>
#include <set>

namespace ht::test {

enum class BooksRule {
    Balances,        // every tenancy's balance is its balance-moving rows' sum, and not NULL
    LedgerTenancies, // every ledger row belongs to a tenancy
    DocumentSums,    // every accounting document's lines sum to zero
    ZeroDates,       // no ledger, accounting, journal or tenancy date is the zero date
    RealAccounts,    // every line names an account of its document's company's chart
    BothSides,       // a ledger row's lines move its tenant's account and the other account its road names
    RowsCarryLines,  // under integrated accounting from its start a balance-moving row carries lines
    AccountsHold,    // each tenants' account holds, of every document, what their rows on it add up to
};

// The words every fault line of `rule` starts with.
QString ruleText(BooksRule rule);

// Where the books of the database `db` is connected to disagree, one line
// each (starting with its rule's text); empty when they agree. The rules in
// `leftOut` are not run; tables the database lacks are left out. A few
// statements, whatever the number of rows.
QStringList booksFaults(AdminConnection& db, const std::set<BooksRule>& leftOut = {});

// booksFaults without the rules the running test's suite leaves out.
QStringList suiteBooksFaults(AdminConnection& db);

// True when the database holds ledger rows, accounting lines or journals.
bool holdsBookRows(AdminConnection& db);

// Leaves `rule` out of the check after the tests of the suite `suite`;
// `reason` says why (a row forged on purpose, say). Returns true, for the macro.
bool leaveRuleOut(const char* suite, BooksRule rule, const char* reason);
// The rules the suite left out.
std::set<BooksRule> rulesLeftOut(const QString& suite);

}  // namespace ht::test

// At namespace scope in the suite's file: HT_BOOKS_RULE_OFF(MySuite, BothSides, "why").
#define HT_BOOKS_RULE_OFF(Suite, rule, reason)                                                                        \
    static_assert(sizeof(reason) > 1, "say why the rule is left out");                                                \
    [[maybe_unused]] static const bool Suite##_##rule##_leftOut =                                                      \
        ::ht::test::leaveRuleOut(#Suite, ::ht::test::BooksRule::rule, reason)
