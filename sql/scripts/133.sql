-- 2.08.32: tenant cheques from sales, ledger taxes, payment groups, payroll splits, building groups
ALTER TABLE sales ADD COLUMN IF NOT EXISTS sales_type tinyint NOT NULL DEFAULT 0;
ALTER TABLE sales ADD COLUMN IF NOT EXISTS changedby varchar(50);
CREATE TABLE IF NOT EXISTS sales_tenanthistory (
  sales_id int NOT NULL,
  tenanthistory_id int NOT NULL
);
ALTER TABLE tenanthistory MODIFY COLUMN IF EXISTS Type enum('Cheque','Cash','Visa','AMEX','Mastercard','Discover','Interac','Direct','Money Order','Certified Cheque','Gov Cheque','None','Charge') DEFAULT 'None';
ALTER TABLE expenseentry ADD COLUMN IF NOT EXISTS tax_type int NOT NULL DEFAULT 0;
ALTER TABLE expenseentry ADD COLUMN IF NOT EXISTS tax_amount double(10,2) NOT NULL DEFAULT 0;
ALTER TABLE lease_information MODIFY COLUMN IF EXISTS rate double(7,4) NOT NULL DEFAULT 0;
ALTER TABLE extraexpenseentry ADD COLUMN IF NOT EXISTS tax_type int NOT NULL DEFAULT 0;
ALTER TABLE extraexpenseentry ADD COLUMN IF NOT EXISTS tax_amount double(10,2) NOT NULL DEFAULT 0;
ALTER TABLE owners ADD COLUMN IF NOT EXISTS address2 varchar(255) NOT NULL DEFAULT '';
ALTER TABLE expenseentry ADD COLUMN IF NOT EXISTS gst_amount double(10,2) NOT NULL DEFAULT 0;
ALTER TABLE expenseentry ADD COLUMN IF NOT EXISTS pst_amount double(10,2) NOT NULL DEFAULT 0;
ALTER TABLE extraexpenseentry ADD COLUMN IF NOT EXISTS gst_amount double(10,2) NOT NULL DEFAULT 0;
ALTER TABLE extraexpenseentry ADD COLUMN IF NOT EXISTS pst_amount double(10,2) NOT NULL DEFAULT 0;
ALTER TABLE futureitems_payment DROP KEY IF EXISTS future_id;
ALTER TABLE futureitems_payment DROP KEY IF EXISTS payment_id;
ALTER TABLE futureitems_payment ADD UNIQUE KEY IF NOT EXISTS future_id (future_id);
ALTER TABLE futureitems_payment ADD UNIQUE KEY IF NOT EXISTS payment_id (payment_id);
ALTER TABLE owner_building ADD COLUMN IF NOT EXISTS equity double(10,2) NOT NULL DEFAULT 0;
CREATE TABLE IF NOT EXISTS tenanthistory_group (
  ID INT NOT NULL,
  tenanthistory_id INT NOT NULL PRIMARY KEY,
  KEY ID (ID)
);
ALTER TABLE payments ADD COLUMN IF NOT EXISTS reconciled tinyint NOT NULL DEFAULT 0;
ALTER TABLE payments ADD COLUMN IF NOT EXISTS reconcile_date date;
ALTER TABLE generalledger ADD COLUMN IF NOT EXISTS reconciled tinyint NOT NULL DEFAULT 0;
ALTER TABLE generalledger ADD COLUMN IF NOT EXISTS reconcile_date date;
update expenseentry e,payments p set p.reconciled=e.reconciled,p.reconcile_date=e.reconcile_date where e.recordtype IN(1,9) and e.recordid=p.id and e.reconciled=2;
CREATE TABLE IF NOT EXISTS payroll_split (
  payroll_ID INT NOT NULL,
  buildingid INT NOT NULL,
  percent double(5,2),
  KEY id (payroll_id),
  UNIQUE KEY (buildingid,payroll_id)
);
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS email varchar(255) NOT NULL DEFAULT '';
ALTER TABLE extraexpenseentry ADD COLUMN IF NOT EXISTS reconcile_date date;
ALTER TABLE payments_recur ADD COLUMN IF NOT EXISTS reconciled tinyint NOT NULL DEFAULT 0;
ALTER TABLE payments_recur ADD COLUMN IF NOT EXISTS reconcile_date DATE;
DROP VIEW IF EXISTS payment_recur;
CREATE OR REPLACE SQL SECURITY INVOKER VIEW payment_recur AS SELECT * FROM payments_recur;
CREATE TABLE IF NOT EXISTS building_building_group (
  buildingid int(11) NOT NULL,
  groupid int(11) NOT NULL,
  KEY groupid (groupid)
);
CREATE TABLE IF NOT EXISTS building_group (
  ID int(11) NOT NULL AUTO_INCREMENT,
  Name varchar(255) NOT NULL,
  PRIMARY KEY (ID)
);
ALTER TABLE bills ADD COLUMN IF NOT EXISTS access_notes VARCHAR(255) NOT NULL DEFAULT '';
ALTER TABLE tenantinfo ADD COLUMN IF NOT EXISTS direct_debit_amount double(10,2) NOT NULL DEFAULT 0;
ALTER TABLE employees ADD COLUMN IF NOT EXISTS cpp_exempt tinyint NOT NULL DEFAULT 0;
ALTER TABLE payroll_entry ADD COLUMN IF NOT EXISTS cpp_exempt tinyint NOT NULL DEFAULT 0;
