-- 2.08.55: other lease charges, recurring sales, ledger entry time stamps and owner invoice dates
CREATE TABLE IF NOT EXISTS lease_information_other (
  `id` int(11) NOT NULL,
  `amount` double(10,2) DEFAULT NULL,
  `start` date DEFAULT NULL,
  `end` date DEFAULT NULL,
  `tenantid` int(11) DEFAULT NULL,
  KEY `tenantid` (`tenantid`,`id`)
);
CREATE TABLE IF NOT EXISTS sales_recur LIKE sales;
CREATE TABLE IF NOT EXISTS extraexpenseentry_tax LIKE expenseentry_tax;
CREATE TABLE IF NOT EXISTS futureitems_sales (
  `sales_id` int(11) NOT NULL default '0',
  `future_id` int(11) NOT NULL default '0',
  UNIQUE KEY `future_id` (`future_id`),
  UNIQUE KEY `sales_id` (`sales_id`)
);
ALTER TABLE tenanthistory ADD COLUMN IF NOT EXISTS date_added TIMESTAMP;
CREATE OR REPLACE TRIGGER tenanthistory_insert BEFORE INSERT on tenanthistory FOR EACH ROW SET new.date_added=NULL;
UPDATE tenanthistory SET date_added=lastchange WHERE date_added=0;
ALTER TABLE tenantinfo ADD COLUMN IF NOT EXISTS username varchar(255);
ALTER TABLE owners MODIFY COLUMN IF EXISTS lastinvoice date;
ALTER TABLE owners ADD COLUMN IF NOT EXISTS lastinvoice date DEFAULT NULL;
UPDATE owners set lastinvoice=NULL where lastinvoice='2001-1-1';
