-- 2.08.43: payables bank account, GST returns, province codes and territories, tenant NSF and late counts
ALTER TABLE companies ADD COLUMN IF NOT EXISTS bank_ap int NOT NULL DEFAULT 0;
UPDATE companies set bank_ap=bankid where bank_ap=0;
CREATE TABLE IF NOT EXISTS gst_returns (
  invoice_id int(11) NOT NULL DEFAULT '0',
  revenue double(10,2) DEFAULT NULL,
  collected double(10,2) DEFAULT NULL,
  paid double(10,2) DEFAULT NULL,
  companyid int(11) DEFAULT NULL,
  buildingid int(11) DEFAULT NULL,
  report_start date DEFAULT NULL,
  report_end date DEFAULT NULL,
  PRIMARY KEY (invoice_id)
);
UPDATE provinces set shortform='MS' where name='Mississippi';
UPDATE provinces set shortform='MO' where name='Missouri';
UPDATE provinces set shortform='MT' where name='Montana';
UPDATE provinces set shortform='SD' where name='South Dakota';
ALTER TABLE provinces ADD UNIQUE KEY IF NOT EXISTS country_prov (countryid,shortform);
INSERT INTO provinces (Name,ShortForm,CountryID) VALUES ('Yukon','YK',1),('NW Territories','NWT',1),('Nunavut','NU',1);
ALTER TABLE tenantinfo ADD COLUMN IF NOT EXISTS num_nsf tinyint NOT NULL DEFAULT 0;
ALTER TABLE tenantinfo ADD COLUMN IF NOT EXISTS num_late tinyint NOT NULL DEFAULT 0;
ALTER TABLE purchaseorders ADD COLUMN IF NOT EXISTS companyid int NOT NULL DEFAULT 0;
update purchaseorders p,extraexpenseentry e SET p.companyid=e.companyid where p.id=e.recordid and e.recordtype=3;
CREATE TEMPORARY TABLE perms AS SELECT username from permissions where functionid=36;
INSERT INTO permissions (username,functionid) select username, 69 FROM perms;
DROP TEMPORARY TABLE IF EXISTS perms;
ALTER TABLE chartofaccounts ADD COLUMN IF NOT EXISTS consolidated tinyint NOT NULL DEFAULT 0;
