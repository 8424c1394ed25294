#pragma once
// A person's bank account as stored in bank_information, read back under the
// user's bank password: the bank's numbers deciphered (empty when they do not
// open), the account holder's name deciphered when it was stored enciphered
// and taken as stored otherwise.

#include <QString>

class CRow;
struct BANKINFO;

// Takes the row's id, name, institution, branch and account into `bank`.
void readBankInfoRow(BANKINFO& bank, const CRow& row, const QString& password);
