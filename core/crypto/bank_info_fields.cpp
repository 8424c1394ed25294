/*
 * Carries a person's four bank fields between the plain record and their stored columns, all four
 * or none. A save calls sealBankFields inside its transaction, which enciphers every field and
 * then confirms the key; a load calls readBankFields, which fills the record only when every field
 * opens. bankFieldsFit measures stored widths without needing a password.
 */
#include "core/crypto/bank_info_fields.h"

#include "core/db/transaction_scope.h"
#include "core/people/bank_info.h"

namespace ht {

bool bankFieldsFit(const BANKINFO& bank)
{
    return CBankFieldCipher::storedWidth(bank.name) <= CBankFieldCipher::kColumnWidth
        && CBankFieldCipher::storedWidth(bank.institution) <= CBankFieldCipher::kColumnWidth
        && CBankFieldCipher::storedWidth(bank.branch) <= CBankFieldCipher::kColumnWidth
        && CBankFieldCipher::storedWidth(bank.account) <= CBankFieldCipher::kColumnWidth;
}

SealedBankFields sealBankFields(TransactionScope& scope, const CBankFieldCipher& cipher, const BANKINFO& bank)
{
    const std::optional<QString> name = cipher.encipher(bank.name);
    const std::optional<QString> institution = cipher.encipher(bank.institution);
    const std::optional<QString> branch = cipher.encipher(bank.branch);
    const std::optional<QString> account = cipher.encipher(bank.account);
    if (!name || !institution || !branch || !account)
        return {BankSeal::Unfit, {}};
    // Last step before the write, since the check locks the stored digest in this transaction. It
    // gives false for a failed read too, and scope.ok() tells that from a changed password.
    if (!cipher.keyIsCurrent(scope))
        return {scope.ok() ? BankSeal::KeyChanged : BankSeal::Failed, {}};
    return {BankSeal::Sealed, {*name, *institution, *branch, *account}};
}

bool readBankFields(const CBankFieldCipher& cipher, const StoredBankFields& stored, BANKINFO& bank)
{
    const BankFieldText name = cipher.decipher(stored.name);
    const BankFieldText institution = cipher.decipher(stored.institution);
    const BankFieldText branch = cipher.decipher(stored.branch);
    const BankFieldText account = cipher.decipher(stored.account);
    // Empty, Plain and Legacy fields pass; only Refused stops the load.
    if (name.refused() || institution.refused() || branch.refused() || account.refused())
        return false;
    bank.name = name.text;
    bank.institution = institution.text;
    bank.branch = branch.text;
    bank.account = account.text;
    return true;
}

}  // namespace ht
