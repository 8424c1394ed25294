#pragma once
// Whether a user name may receive messages inside the program: a name of
// merged_users where that table exists, else of users. Asked before a
// message is written, outside any transaction.

class DBPERM;
class QString;

namespace ht {

bool isMessageRecipient(DBPERM& db, const QString& userName);

}  // namespace ht
