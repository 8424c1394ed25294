#pragma once
// Batches group the records one run produced (a letter run, a cheque run, a
// charge run) under one number in the table batches, so the run can be
// listed, reprinted or undone as a whole. Record types in use: 1 payments of
// one batch payment of vendor invoices, 2 payments of one cheque run, 3
// tenant ledger rows of one monthly charge run, 4 notes of one letter or
// printing run, 5 invoices of one owner billing run (and tenant invoices
// of runs before type 6), 6 tenant invoices of one tenant invoicing run.
// Every writer of batches takes its number from ht::nextNumber of
// ht::NumberSeries::Batches in the transaction that files the rows.

#include <vector>

class DBPERM;

class batch {
public:
    // Files the records under a new batch number: the largest in use of any
    // type, plus 1. A record already filed under this type moves to the new
    // batch. The number and the rows are one transaction, so two clients never
    // share a number. False for no session or no records, or when it failed
    // (then nothing is filed).
    static bool CreateBatches(DBPERM* db, std::vector<int> recordIds, int recordType);
};
