-- 2.08.46: label data, tenant cheque deposits, payment-invoice links, Ontario HST, owner record rights
ALTER TABLE labels ADD COLUMN IF NOT EXISTS extra_data text NOT NULL DEFAULT '';
UPDATE tenantinfo set discountrent=.98 where discountrent is null or discountrent<0;
CREATE TABLE IF NOT EXISTS tenanthistory_check (
  deposit_date DATE,
  companyid INT NOT NULL DEFAULT 0,
  buildingid INT,
  unitid INT,
  tenantid INT,
  tenant_name varchar(50),
  amount double(10,2),
  lmr double(10,2),
  code int,
  explanation varchar(50),
  notes varchar(50)
);
CREATE TABLE IF NOT EXISTS payment_invoice (
  payment_id int NOT NULL,
  invoice_id INT NOT NULL,
  KEY payment_id (payment_id),
  KEY invoice_id (invoice_id)
);
TRUNCATE TABLE payment_invoice;
INSERT INTO payment_invoice select distinct recordid,recordid2 FROM expenseentry where recordtype=1 and recordid2>0;
ALTER TABLE tax_types ADD UNIQUE KEY IF NOT EXISTS name (name,province);
replace into tax_types set name='HST',province=1,percent=13,chartid=21;
ALTER TABLE bank_information ADD COLUMN IF NOT EXISTS country int NOT NULL DEFAULT 1;
UPDATE buildings set commercial_rent_income = rentincomeid WHERE commercial_rent_income=0;
UPDATE companies SET commercial_rent_income=rent_income WHERE commercial_rent_income=0;
-- Owners log in under this user name, which gets the record rights below.
ALTER TABLE owners ADD COLUMN IF NOT EXISTS username varchar(255) DEFAULT NULL;
DELETE FROM listperms where tableid in (0,1,2) and username in (select o.username from owners o where o.username is not null);
INSERT INTO listperms (tableid,recordid,username) SELECT 0,building_id,owners.username FROM owner_building,owners WHERE owners.id=owner_id and owners.username != '' and owners.username is not null AND unit_id <= 0 UNION ALL SELECT 1,unit_id,owners.username FROM owner_building,owners WHERE owners.id=owner_id and owners.username != '' and owners.username is not null and unit_id>0;
