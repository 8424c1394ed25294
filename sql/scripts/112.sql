-- 2.08.00: vendor WSIB date, vendor keys, batches
ALTER TABLE vendors ADD COLUMN IF NOT EXISTS wsib date default null;
ALTER TABLE invoices ADD KEY IF NOT EXISTS vendorid (vendorid);
ALTER TABLE payments ADD KEY IF NOT EXISTS vendorid (vendorid);
CREATE TABLE IF NOT EXISTS batches (
  `batch_id` int not null,
  `recordtype` int not null,
  `recordid` int not null
);
ALTER TABLE batches CHANGE COLUMN IF EXISTS id batch_id int not null;
ALTER TABLE batches DROP KEY IF EXISTS `PRIMARY`;
ALTER TABLE batches ADD KEY IF NOT EXISTS batch_id (batch_id);
