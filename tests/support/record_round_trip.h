#pragma once
// One round-trip test for any record, driven by its column list: every column
// that is bound to a member, written and read gets hostile values that its
// table column can hold (quotes, backslashes, zero characters, printf and
// placeholder marks, characters beyond the BMP, full-length texts, null, zero
// and far dates, the extremes of the member's and the column's range), round
// after round. Each round is written with WriteData (the first inserts, the
// others update that row) and read back with CDBItem::GetItem into a new
// record of the class, and every such column is compared; text columns are
// also compared byte for byte in the table, since text values read back stop
// at a zero character.
//
//   REC_ITEM prototype;          // what the record needs besides its columns
//   prototype.SetDB(&session);
//   EXPECT_TRUE(ht::test::recordRoundTrip(prototype));
//
// The record's select must find its own row by ID (whereId), and the values
// must not collide with the table's other rows on a unique key. The row is
// deleted at the end.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class CDBItem;

namespace ht::test {

::testing::AssertionResult recordRoundTrip(const CDBItem& prototype);
// The same for a record that is not made by its run-time class: `create` makes an empty one.
::testing::AssertionResult recordRoundTrip(const CDBItem& prototype,
                                           const std::function<std::unique_ptr<CDBItem>()>& create);

}  // namespace ht::test
