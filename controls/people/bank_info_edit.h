#pragma once
// The bank details of a person whose page keeps them (an employee, a vendor):
// asked for under the bank password, read once from bank_information, edited
// in the banking module's editor, and kept only when every field fits.

#include <functional>

#include <QString>

struct BANKINFO;
class DBPERM;
class QWidget;

namespace ht {

// What the user sees when the bank password is not given (none set up, the
// question cancelled or answered wrong): a page whose button plainly opens
// nothing stays silent; one whose editor would otherwise open says why it did not.
enum class MissingBankPassword { Silent, Told };

// Opens the banking module's editor on `bank` for a person of `personType`;
// nothing when that module is not there. The bank password is asked for
// first; without it nothing is shown, told as `missing` says. When `unread`,
// `read` first fills `bank` under the password; false from it is told and ends
// the edit. An edit whose fields do not fit is told and leaves `bank` as it was.
void editBankInfo(DBPERM& session, QWidget* parent, BANKINFO& bank, int personType, bool unread,
                  const std::function<bool(const QString& password)>& read, MissingBankPassword missing);

}  // namespace ht
