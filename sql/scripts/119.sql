-- 2.08.09: ledger notes default, work-order e-mail, tenant bonuses and payments, payable accounts, system codes
UPDATE tenanthistory set notes='' where notes is null;
ALTER TABLE tenanthistory CHANGE COLUMN IF EXISTS Notes Notes mediumtext not null default '';
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS email_workorder varchar(255) NOT NULL default '';
CREATE TABLE IF NOT EXISTS bonuses_tenant (
  `tenantid` INT NOT NULL,
  `futureitem_id` INT NULL,
  KEY tenantid (tenantid),
  UNIQUE KEY futureitem_id (futureitem_id)
);
TRUNCATE bonuses_tenant;
INSERT INTO bonuses_tenant SELECT tenantid, futureitems.id FROM apts,futureitems WHERE apts.tenantid IS NOT NULL AND apts.id=futureitems.aptid;
CREATE TABLE IF NOT EXISTS tenant_payment (
  `tenantid` INT NOT NULL,
  `tenanthistory_id` INT NOT NULL,
  `payment_id` INT NOT NULL,
  key tenantid (tenantid),
  UNIQUE KEY payment_id (payment_id),
  UNIQUE KEY tenanthistory_id (tenanthistory_id)
);
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS aquisition_date date;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS ap_id int not null default 0;
UPDATE buildings,companies set ap_id=apid where companies.id=buildings.companyid;
ALTER TABLE codes ADD COLUMN IF NOT EXISTS system_id int not null default 0;
DELETE FROM codes where system_id=100 and name='Cheque to Tenant';
UPDATE codes SET system_id=id;
INSERT INTO codes (Name, plusminus, include_late, deposit, credit_type, debit_type, ledger_id, is_income, system_id) VALUES ('Cheque to Tenant', 1, 1, 0, 13, 1, 0, 0, 100);
