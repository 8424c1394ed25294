/*
 * Takes one edit of a person's bank details from the password question to the fit check, with the
 * editor coming from a module bound at run time. The password travels through the session's
 * options, and the caller's record is filled, edited and, if need be, put back in place.
 */
#include "controls/people/bank_info_edit.h"

#include "core/crypto/bank_info_fields.h"
#include "core/people/bank_info.h"
#include "core/db/dbperm.h"
#include "core/modules/module_call.h"
#include "core/people/zelmont_exports.h"
#include "platform/prompt_service.h"

#include <QObject>

namespace ht {

void editBankInfo(DBPERM& session, QWidget* parent, BANKINFO& bank, int personType, bool unread,
                  const std::function<bool(const QString& password)>& read, MissingBankPassword missing)
{
    const QString module = QString::fromLatin1(zelmont::kModule);
    const BoundExport<ZelmontFn> editor(module, zelmont::kZelmont);
    const BoundExport<CheckBankPasswordFn> checkPassword(module, zelmont::kCheckBankPassword);
    // Both exports must be there before the password is asked for, so nobody answers a question
    // that no editor can follow.
    if (!editor || !checkPassword)
        return;
    checkPassword(&session, parent);
    const QString password = session.options.value(QStringLiteral("bank_password"));
    if (password.isEmpty()) {
        if (missing == MissingBankPassword::Told) {
            const QString text = QObject::tr("The bank details are kept under the bank password, which was not "
                                             "given. They are not shown and nothing of them is saved.");
            PromptService::show(text, PromptButtons::Ok, PromptIcon::Information, parent);
        }
        return;
    }
    if (unread && !read(password)) {
        PromptService::show(bankFieldRefusedText(), PromptButtons::Ok, PromptIcon::Error, parent);
        return;
    }
    bank.person_type = personType;
    // Taken after the read and the person type, so a refused edit goes back to the details as
    // read, not to what the caller passed in.
    const BANKINFO before = bank;
    editor(&session, parent, &bank);
    if (!bankFieldsFit(bank)) {
        PromptService::show(bankFieldTooLongText(), PromptButtons::Ok, PromptIcon::Error, parent);
        bank = before;
    }
}

}  // namespace ht
