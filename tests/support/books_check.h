#pragma once
// The books agree: every tenancy's balance is the sum of its ledger rows
// (rows under a code that moves the balance), no balance is NULL, every
// ledger row belongs to a tenancy, every accounting document's lines sum to
// zero, and no ledger, accounting or tenancy date is the zero date. Where
// the ledger is in the books, it ties to them: a row's lines move the
// account its code names for the tenant's side by the row's amount, and
// each such account holds what the rows on it add up to.
// DatabaseTest checks the suite's database after each test that leaves such
// rows; a suite that leaves the books off on purpose says so with
// HT_BOOKS_UNCHECKED.

#include "tests/support/admin_connection.h"

#include <QString>
#include <QStringList>

namespace ht::test {

// Where the books of the database `db` is connected to disagree, one line
// each; empty when they agree. Tables the database lacks are left out.
// A few statements, whatever the number of rows.
QStringList booksFaults(AdminConnection& db);

// True when the database holds ledger rows, accounting lines or journals.
bool holdsBookRows(AdminConnection& db);

// Leaves the suite `suite` out of the check after its tests; `reason` says
// why (a forged row, a fault set up on purpose). Returns true, for the macro.
bool leaveBooksUnchecked(const char* suite, const char* reason);
// False for a suite left out by leaveBooksUnchecked.
bool booksChecked(const QString& suite);

}  // namespace ht::test

// At namespace scope in the suite's file: HT_BOOKS_UNCHECKED(MySuite, "why").
#define HT_BOOKS_UNCHECKED(Suite, reason)                                                                             \
    static_assert(sizeof(reason) > 1, "say why the books are left unchecked");                                         \
    [[maybe_unused]] static const bool Suite##_booksUnchecked = ::ht::test::leaveBooksUnchecked(#Suite, reason)
