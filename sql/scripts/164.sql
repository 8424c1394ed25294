-- 3.00.40: every table replicates row by row on a cluster. The bank formats move to InnoDB through a copy whose rows
-- are inserted anew: a server that only ever saw the MyISAM table's rows (another node) gets them that way.
CREATE TABLE IF NOT EXISTS direct_banking_formats_innodb LIKE direct_banking_formats;
ALTER TABLE direct_banking_formats_innodb ENGINE=InnoDB;
INSERT INTO direct_banking_formats_innodb SELECT * FROM direct_banking_formats;
RENAME TABLE direct_banking_formats TO direct_banking_formats_myisam, direct_banking_formats_innodb TO direct_banking_formats;
DROP TABLE IF EXISTS direct_banking_formats_myisam;
-- Tables without a primary key get an invisible one: statements that name no columns do not see it.
ALTER TABLE batches ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE bonuses_tenant ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE building_building_group ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE building_split_percentage ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE chargelist_building ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE employee_building_split ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE expenseentry_tax ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE extraexpenseentry_tax ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE futureitems_generalledger ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE futureitems_moveout ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE futureitems_payment ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE futureitems_sales ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE gst_types ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE items_paid ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE lease_information_other ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE legalform_fields ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE lmr_interest_calc ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE messages_notes ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE payment_invoice ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE payroll_split ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE purchaseorder_invoice ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE recon_adj ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE recon_save ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE sales_tenanthistory ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE statutory_holidays ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE t4_slips ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE tax_types_group ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE tenanthistory_check ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE tenant_payment ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE visible_fields ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
ALTER TABLE workorder_invoice ADD COLUMN IF NOT EXISTS row_id bigint unsigned NOT NULL AUTO_INCREMENT INVISIBLE PRIMARY KEY;
-- A row per number series that every taker of a number writes in its transaction: two nodes of a cluster that took
-- the same number clash on it when the second commits.
CREATE TABLE IF NOT EXISTS number_series (series varchar(64) NOT NULL PRIMARY KEY, taken bigint NOT NULL DEFAULT 0) ENGINE=InnoDB;
