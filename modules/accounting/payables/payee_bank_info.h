#pragma once
// The payee's bank details for a "Direct" payment, which the bank file pays
// straight into the payee's account. They are read from bank_information once
// per payee (the institution, branch and account enciphered under the bank
// password, bank_info_fields.h); a payee without them is offered the bank
// module's editor, and what is entered is stored. Nothing is read, offered or
// stored before the bank module's password check has given a password.
//
//   PayeeBankInfo bank(db);
//   if (bank.update(page, chequeIsDirect, accounting::payeeBankPersonType(kind), payee)
//       == PayeeBankInfo::Outcome::Declined)
//       ... the payment is no longer "Direct"

#include "core/people/bank_info.h"

class DBPERM;
class QWidget;

namespace accounting {

// The person_type of the bank row of a payee kind (0 vendor, 1 tenant, 2 owner).
int payeeBankPersonType(int payeeKind);

class PayeeBankInfo {
public:
    enum class Outcome {
        NotDirect,    // nothing to do: not "Direct", or no payee
        Found,        // the payee's details are at hand
        NoneStored,   // none on file and none entered (the offer taken, no name given, or not stored)
        Declined,     // none on file and the user would not set them: no "Direct" payment
        Unavailable,  // no bank module, or no bank password (told)
    };

    explicit PayeeBankInfo(DBPERM* session) : m_session(session) {}

    // Looks the details of payee `accountId` (a bank row of `personType`) up,
    // once per payee, and offers to enter them when it has none.
    Outcome update(QWidget* parent, bool direct, int personType, int accountId);

    // Forgets the details at hand: the next look-up reads them again.
    void forget() { m_bank = BANKINFO(); }

    // The details; id -1 not looked up, 0 none found, above 0 the row.
    const BANKINFO& bank() const { return m_bank; }

private:
    void read(const QString& password, int personType, int accountId, QWidget* parent);
    bool store(const QString& password, QWidget* parent);

    DBPERM* m_session;
    BANKINFO m_bank;
    int m_personType = 0;
    int m_accountId = 0;
};

}  // namespace accounting
