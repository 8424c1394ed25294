/*
 * Keeps one payee's bank details at hand for a "Direct" payment, reading them at the first
 * update() and offering to enter them when there are none. Each update() checks the cached payee,
 * then the bank module, then the password, and then the stored row, stopping at the first that
 * settles the outcome. The password passes through the session's options and is handed on to the
 * reading and storing steps, which each build their own cipher from it.
 */
#include "modules/accounting/payables/payee_bank_info.h"

#include "core/crypto/bank_info_fields.h"
#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/modules/module_call.h"
#include "core/people/zelmont_exports.h"
#include "core/records/sql_statement.h"
#include "platform/prompt_service.h"

namespace accounting {

namespace {

void tellPayeeBank(const QString& text, QWidget* parent)
{
    ht::PromptService::show(text, ht::PromptButtons::Ok, ht::PromptIcon::Error, parent);
}

}  // namespace

// The two numberings overlap with different meanings: 2 is an owner as a payee kind but a vendor
// as a person type. A kind not listed counts as a vendor.
int payeeBankPersonType(int payeeKind)
{
    switch (payeeKind) {
    case 1: return 1;  // a tenant
    case 2: return 4;  // an owner
    default: return 2; // a vendor
    }
}

PayeeBankInfo::Outcome PayeeBankInfo::update(QWidget* parent, bool direct, int personType, int accountId)
{
    if (!m_session || !direct || accountId <= 0)
        return Outcome::NotDirect;
    // The same id can belong to a vendor and to an owner, so both values identify the payee.
    // Without the reset, the former payee's details would be returned as found.
    if (personType != m_personType || accountId != m_accountId) {
        m_bank = BANKINFO();
        m_personType = personType;
        m_accountId = accountId;
    }
    // Details found earlier need no password again. An id of 0 does not stop here, so a payee
    // without a row is looked up and asked about at each call.
    if (m_bank.id > 0)
        return Outcome::Found;
    const ht::BoundExport<ZelmontFn> editor(QString::fromLatin1(ht::zelmont::kModule), ht::zelmont::kZelmont);
    const ht::BoundExport<CheckBankPasswordFn> checkPassword(QString::fromLatin1(ht::zelmont::kModule),
                                                             ht::zelmont::kCheckBankPassword);
    // Both functions are needed before anything is asked; otherwise the user could give a password
    // and then find no editor.
    if (!editor || !checkPassword)
        return Outcome::Unavailable;
    // The check leaves its answer in the session's options, where the next line picks it up.
    checkPassword(m_session, parent);
    const QString password = m_session->options.value(QStringLiteral("bank_password"));
    if (password.isEmpty()) {
        // Never enciphered under an empty password: that is no key at all.
        tellPayeeBank(QStringLiteral("Bank details are kept under the bank password, which has not been given. "
                                     "Nothing was looked up or stored."),
                      parent);
        return Outcome::Unavailable;
    }
    read(password, personType, accountId, parent);
    if (m_bank.id > 0)
        return Outcome::Found;
    ht::PromptRequest offer;
    offer.text = QStringLiteral("The current vendor does not have any banking information set. If no banking "
                                "information is set, this cannot be a direct deposit. Would you like to set it now?");
    offer.caption = QStringLiteral("Set Banking Information?");
    offer.buttons = ht::PromptButtons::YesNo;
    offer.icon = ht::PromptIcon::None;
    offer.parent = parent;
    offer.defaultAnswer = ht::IDNO;
    const int answer = ht::PromptService::show(offer);
    if (answer != ht::IDYES)
        return Outcome::Declined;
    editor(m_session, parent, &m_bank);
    // The row is read back at the next look-up, so its id stays 0.
    m_bank.id = 0;
    // An empty name means that nothing was entered. The outcome below is the same whether or not
    // storing succeeded; the next update() finds the row if it did.
    if (!m_bank.name.isEmpty())
        store(password, parent);
    return Outcome::NoneStored;
}

void PayeeBankInfo::read(const QString& password, int personType, int accountId, QWidget* parent)
{
    const CBankFieldCipher cipher(*m_session, password);
    // A field that does not open under this password (or a row written in plain) is taken as stored.
    const auto field = [&cipher](const QString& stored) {
        const BankFieldText read = cipher.decipher(stored);
        return read.refused() ? stored : read.text;
    };
    CResultSet rows = m_session->MakeResultSet(
        ht::sql("SELECT id, name, institution, branch, account FROM bank_information WHERE account_id = ? AND "
                "person_type = ?",
                accountId, personType),
        parent);
    BANKINFO found;
    // 0 says looked up and not there, as against the -1 of details not yet looked up.
    found.id = 0;
    found.person_type = personType;
    for (CRow row = rows.GetNextRow(); row; row = rows.GetNextRow()) {
        found.id = row("id").intVal();
        found.name = field(row("name").str());
        found.institution = field(row("institution").str());
        found.branch = field(row("branch").str());
        found.account = field(row("account").str());
    }
    m_bank = found;
}

bool PayeeBankInfo::store(const QString& password, QWidget* parent)
{
    const CBankFieldCipher cipher(*m_session, password);
    // Declared outside the block so that the transaction has ended before a message waits for the
    // user.
    ht::SealedBankFields sealed;
    {
        ht::TransactionScope scope(*m_session);
        sealed = ht::sealBankFields(scope, cipher, m_bank);
        const ht::StoredBankFields& fields = sealed.fields;
        // Details that could not be sealed skip the insert and the commit, and keep their own
        // outcome for the message.
        if (sealed.outcome == ht::BankSeal::Sealed
            && !(scope.run(ht::sql("INSERT INTO bank_information SET name = ?, institution = ?, branch = ?, "
                                   "account = ?, person_type = ?, account_id = ?",
                                   fields.name, fields.institution, fields.branch, fields.account, m_personType,
                                   m_accountId))
                 && scope.commit()))
            sealed.outcome = ht::BankSeal::Failed;
    }
    switch (sealed.outcome) {
    case ht::BankSeal::Sealed: return true;
    case ht::BankSeal::Unfit:
        // Two causes share this outcome: with a working cipher a field is too long, otherwise the
        // cipher itself could not be used.
        tellPayeeBank(cipher.ready() ? bankFieldTooLongText() : QStringLiteral("The bank details could not be stored."),
                      parent);
        break;
    case ht::BankSeal::KeyChanged: tellPayeeBank(bankKeyChangedText(), parent); break;
    case ht::BankSeal::Failed: tellPayeeBank(QStringLiteral("The bank details could not be stored."), parent); break;
    }
    return false;
}

}  // namespace accounting
