-- 2.08.44: prompt-payment discount month, T4 slips, purchase orders received on invoices
ALTER TABLE tenantinfo ADD COLUMN IF NOT EXISTS lastdiscountmonth DATE NOT NULL DEFAULT '1901-01-01';
CREATE TABLE IF NOT EXISTS t4_slips (
  year YEAR,
  employee_id int NOT NULL,
  first_name varchar(30) NOT NULL,
  initial varchar(3) NOT NULL,
  last_name varchar(30) NOT NULL,
  sin varchar(20) NOT NULL,
  address1 varchar(50) NOT NULL,
  address2 varchar(50) NOT NULL,
  city varchar(50) NOT NULL,
  province int NOT NULL DEFAULT 1,
  postal VARCHAR(15) NOT NULL,
  income double(10,2) NOT NULL,
  tax double(10,2) NOT NULL,
  ei double(10,2) NOT NULL,
  cpp double(10,2) NOT NULL,
  cpp_exempt tinyint NOT NULL,
  ei_exempt tinyint NOT NULL,
  companyid int NOT NULL,
  buildingid int NOT NULL,
  business_number varchar(20) NOT NULL,
  submitted tinyint NOT NULL
);
ALTER TABLE t4_slips ADD UNIQUE KEY IF NOT EXISTS year_employee (year,employee_id);
UPDATE companies c,buildings b set b.ap_id=c.apid where c.id=companyid;
CREATE TABLE IF NOT EXISTS purchaseorder_invoice (
  purchase_id int(11) NOT NULL,
  invoice_id int(11) NOT NULL,
  KEY purchase_id (purchase_id),
  KEY invoice_id (invoice_id)
);
