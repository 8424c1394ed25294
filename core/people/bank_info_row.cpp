/*
 * Fills a caller's BANKINFO from one row, putting each text through the same cipher call; fields
 * not assigned here keep their earlier contents.
 */
#include "core/people/bank_info_row.h"

#include "core/crypto/bank_field_cipher.h"
#include "core/db/row.h"
#include "core/people/bank_info.h"

void readBankInfoRow(BANKINFO& bank, const CRow& row, const QString& password)
{
    bank.id = row("id").intVal();
    const QString name = BankFieldCipher(password, row("name").str(), BankCipherMode::Decipher);
    // An empty result selects the stored text; the numbers below have no such fallback.
    bank.name = name.isEmpty() ? row("name").str() : name;
    bank.institution = BankFieldCipher(password, row("institution").str(), BankCipherMode::Decipher);
    bank.branch = BankFieldCipher(password, row("branch").str(), BankCipherMode::Decipher);
    bank.account = BankFieldCipher(password, row("account").str(), BankCipherMode::Decipher);
}
