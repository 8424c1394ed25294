#pragma once
// The text of one bank file, built from a bank format's templates and the
// items of the run: a header, the debit body, the credit body and a trailer.
// A body groups its items into logical records of a head and up to six
// segments; its last record is filled up with blank segments of 240
// characters. The line-feed text stands before every head and the trailer.

#include "modules/Zelmont/writer/banking_item.h"

#include <QString>

#include <vector>

namespace ht::zelmont {

// One row of direct_banking_formats.
struct BankFormat {
    QString lineFeed = QStringLiteral("\n");
    QString header;
    QString debitHead;
    QString debitSegment;
    QString creditHead;
    QString creditSegment;
    QString trailer;
};

// The originator as the bank knows it.
struct BankIdentity {
    QString customer;  // the customer number the bank gave
    QString shortName;
    QString longName;
    QString dataCentre;
};

struct BankFileText {
    QString text;
    QString refusal;  // why no file can be made from these items; empty when it can
};

// A file holds at most this many distinct accounts of the office.
inline constexpr int kMaxSettlementAccounts = 10;

// Why no file can be made of `items` in `format` (a damaged format, an item of an unknown kind, too many of the
// office's accounts); empty when one can. buildBankFileText refuses the same.
QString bankFileRefusal(const std::vector<BANKINGITEM>& items, const BankFormat& format);

BankFileText buildBankFileText(const std::vector<BANKINGITEM>& items, const BankFormat& format,
                               const BankIdentity& identity, int batch, const COleDateTime& today);

// The name a file of `batch` made on `today` is proposed under: "banking12_20141203".
QString proposedBankFileName(int batch, const COleDateTime& today);

}  // namespace ht::zelmont
