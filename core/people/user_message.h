#pragma once
// One message from one user of the system to another (table messages),
// shown to its recipient until it is marked read. A prototype with a
// recipient lists that user's messages, oldest first.

#include "core/records/db_item.h"
#include "platform/ole_date_time.h"

class message : public CDBItem {
    HT_RECORD(message, "messages")
public:
    const ht::RecordColumns& Columns() const override;
    // A fresh message: no texts, unread false, sent now, no restrictions,
    // no session and no flags.
    void reset() override;
    bool MakeFromRow(CRow& row) override;
    // Marks the stored message read (false) or unread; the member stays as
    // it is. False without a session or a stored row.
    virtual bool SetUnread(bool unreadNow);

    QString username;  // the recipient
    QString messagetext;
    COleDateTime sent;
    bool unread = false;
    QString subject;
    QString user_from;

protected:
    ht::SqlFragment GetSelectString() override;
    ht::SqlFragment GetRestrictionsString() override;
};
