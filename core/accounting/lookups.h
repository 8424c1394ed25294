#pragma once
// Small look-ups that records and modules share: default posting accounts,
// the company of an account or vendor, the user's company, office settings,
// a tenancy's occupants on the lease and province names. None shows a message;
// a failed query reads as no row.

#include <QString>
#include <QStringList>
#include <map>

class DBPERM;

namespace ht {
class SqlFragment;

// "WHEN <slot>=n THEN <table>.<column>" for every account slot n (0 to 39) of
// a code's debit_type or credit_type that names one of the property's
// accounts: the heart of a CASE that turns the slot into the account of the
// property joined as `table`.
SqlFragment slotAccountWhens(const SqlFragment& slot, const SqlFragment& table);

// The account the code whose id is `code` posts to on its credit or debit
// side, as GetDefaultAccount maps it: a subquery for the statement's joined
// `buildings` and `apts` rows (NULL for no code, 0 for a side it leaves).
SqlFragment codeAccount(const SqlFragment& code, bool credit);
}  // namespace ht

// The account a posting takes by default, or -1. `source` 0: `codeOrKind` is
// a transaction code id and `credit` picks its side; 1: an account kind of
// the property; 2: an account kind of the company. `lookup` says what `id`
// is: 2 a tenancy, 3 a tenant ledger row, 5 a company (source 2 only).
int GetDefaultAccount(int codeOrKind, int source, int id, int lookup, bool credit, DBPERM* session);
int GetCompanyFromAccount(int accountId, DBPERM* session);  // -1 when there is no such account
int GetCompanyFromVendor(int vendorId, DBPERM* session);    // -1 when there is no such vendor
int GetCurrentCompany(DBPERM* session);                     // -1 without a session
bool UseGlobalVendors(DBPERM* session);
// Writes each name's value into the options table and the session's settings,
// all or nothing: the number of settings written, or 0 (settings unchanged).
int UpdateDefaults(DBPERM* session, std::map<QString, QString> settings);
// Appends "first last" of each occupant of the tenancy who is on the lease.
void GetLeaseOccupants(DBPERM* session, int tenantId, QStringList* names);
// The province's name; for a negative id (or 0) the short form of the
// province numbered by its absolute value. Empty when there is none.
QString GetProvince2(DBPERM* session, int id);
