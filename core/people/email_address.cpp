/*
 * Stores an e-mail address in one table and its link to a party in another, and reads the two back
 * joined. WriteData has the base save the address, then AfterSave writes the link row; when the
 * save fails, rel_id goes back to its earlier value. The select takes its filter from the record's
 * own bean_module, bean_id and rel_id, so these are set before listing.
 */
#include "core/people/email_address.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"

#include <QUuid>

HT_IMPLEMENT_RECORD(email_address, CDBItem)

using EmailAddress = email_address;

const ht::RecordColumns& email_address::Columns() const
{
    // The read-only columns live in email_addr_bean_rel, not in the address's own table, so
    // AfterSave writes them instead.
    static const ht::RecordColumns columns = ht::ColumnsOf<EmailAddress>()
                                                 .text("email_address", &EmailAddress::address)
                                                 .text("bean_id", &EmailAddress::bean_id)
                                                 .readOnly()
                                                 .text("bean_module", &EmailAddress::bean_module)
                                                 .readOnly()
                                                 .number("primary_address", &EmailAddress::primary_address, true)
                                                 .readOnly()
                                                 .text("rel_id", &EmailAddress::rel_id)
                                                 .readOnly();
    return columns;
}

email_address::email_address(std::map<QString, QString>&) : email_address() {}

void email_address::reset()
{
    CDBItem::reset();
    ID = -1;
    flag2 = false;
}

void email_address::SetRestrictions(std::map<QString, QString>& restrictionMap) { restrictions = restrictionMap; }

bool email_address::WriteData()
{
    // The link row is written after the address: a failed save leaves the
    // record's link id as it was, as the base leaves its ID.
    const QString relId = rel_id;
    if (CDBItem::WriteData())
        return true;
    rel_id = relId;
    return false;
}

ht::SqlFragment email_address::GetSelectString()
{
    return ht::sql("SELECT email_addresses.id, email_address, bean_id, bean_module, primary_address, "
                   "email_addr_bean_rel.id AS rel_id FROM email_addresses, email_addr_bean_rel WHERE ?",
                   GetRestrictionsString());
}

ht::SqlFragment email_address::GetRestrictionsString()
{
    ht::SqlFragment where;
    // This join condition is added unconditionally: it pairs each link with its address, and it
    // keeps the WHERE of GetSelectString from being empty.
    AppendCondition(where, true, ht::trustedSql("email_addr_bean_rel.email_address_id = email_addresses.id"));
    // One half of the pair alone adds no filter, since an id without its module does not name a
    // party.
    AppendCondition(where, !bean_module.isEmpty() && !bean_id.isEmpty(),
                    ht::sql("bean_module = ? AND bean_id = ?", bean_module, bean_id));
    AppendCondition(where, !rel_id.isEmpty(), ht::sql("email_addr_bean_rel.id = ?", rel_id));
    return where;
}

bool email_address::AfterSave(bool isNew)
{
    if (ID == 0 || !db)
        return false;
    // The id is made before the statement is built because the INSERT stores it; later saves find
    // the link row by it.
    if (isNew)
        rel_id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const ht::SqlFragment statement = isNew
        ? ht::sql("INSERT INTO email_addr_bean_rel SET email_address_id = ?, bean_id = ?, bean_module = ?, "
                  "primary_address = ?, id = ?",
                  ID, bean_id, bean_module, primary_address, rel_id)
        : ht::sql("UPDATE email_addr_bean_rel SET email_address_id = ?, bean_id = ?, bean_module = ?, "
                  "primary_address = ?, id = ? WHERE id = ?",
                  ID, bean_id, bean_module, primary_address, rel_id, rel_id);
    ht::TransactionScope scope(*db);
    // A failed statement skips the commit and returns false.
    return scope.run(statement) && scope.commit();
}
