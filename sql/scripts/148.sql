-- 2.08.67: inventory used by work orders and the pre-authorised debit ceiling
CREATE TABLE IF NOT EXISTS work_order_inventories (
  id int auto_increment PRIMARY KEY,
  quantity double(7,2) NOT NULL DEFAULT 0,
  unit_price double(7,2) NOT NULL DEFAULT 0,
  description mediumtext NOT NULL DEFAULT '',
  inventory_id int not null,
  work_order_id int not null,
  KEY inventory_id (inventory_id),
  KEY work_order_id (work_order_id)
);
ALTER TABLE tenantinfo ADD COLUMN IF NOT EXISTS direct_debit_max double(11,2) NOT NULL DEFAULT 0;
