-- 2.06.00: accounting periods, lease information, labels, account renumbering, LMR credit triggers, code account types
ALTER TABLE expenseentry ADD COLUMN IF NOT EXISTS period date not null default '0000-00-00';
ALTER TABLE deposits ADD COLUMN IF NOT EXISTS period date not null default '0000-00-00';
ALTER TABLE invoices ADD COLUMN IF NOT EXISTS period date not null default '0000-00-00';
ALTER TABLE payments ADD COLUMN IF NOT EXISTS period date not null default '0000-00-00';
ALTER TABLE generalledger ADD COLUMN IF NOT EXISTS period date not null default '0000-00-00';
UPDATE expenseentry SET period=CONCAT(YEAR(date), '-', MONTH(date), '-01') WHERE period='0000-00-00';
UPDATE invoices SET period=CONCAT(YEAR(date), '-', MONTH(date), '-01') WHERE period='0000-00-00';
UPDATE payments SET period=CONCAT(YEAR(date), '-', MONTH(date), '-01') WHERE period='0000-00-00';
UPDATE generalledger SET period=CONCAT(YEAR(date), '-', MONTH(date), '-01') WHERE period='0000-00-00';
UPDATE deposits SET period=CONCAT(YEAR(date), '-', MONTH(date), '-01') WHERE period='0000-00-00';
DROP TABLE IF EXISTS increaseinfo;
CREATE TABLE IF NOT EXISTS lease_information (
  `ID` int(11) NOT NULL default '0',
  `tenantid` int(11) NOT NULL default '0',
  `start` date NOT NULL default '0000-00-00',
  `end` date NOT NULL default '0000-00-00',
  `type` int(11) NOT NULL default '0',
  `amount` double(10,2) NOT NULL default '0.00',
  PRIMARY KEY (`ID`),
  KEY `tenantid` (`tenantid`,`type`)
);
ALTER TABLE lease_information ADD COLUMN IF NOT EXISTS active tinyint not null default 0;
ALTER TABLE lease_information CHANGE COLUMN IF EXISTS ID ID INT AUTO_INCREMENT;
ALTER TABLE chargelist ADD COLUMN IF NOT EXISTS include_other tinyint not null default 0;
ALTER TABLE chargetenant ADD COLUMN IF NOT EXISTS include_other tinyint not null default 0;
ALTER TABLE Vendors CHANGE COLUMN IF EXISTS VendorID VendorID varchar(20);
ALTER TABLE cam_information ADD COLUMN IF NOT EXISTS `start` date DEFAULT NULL;
ALTER TABLE cam_information ADD COLUMN IF NOT EXISTS `end` date DEFAULT NULL;
ALTER TABLE tenantinfo CHANGE COLUMN IF EXISTS discountrent discountrent double(7,4);
CREATE TABLE IF NOT EXISTS labels (
  `ID` int(11) NOT NULL auto_increment,
  `recordtype` int(11) NOT NULL default '0',
  `label` varchar(50) default NULL,
  `recordid` int(11) NOT NULL default '0',
  PRIMARY KEY (`ID`)
);
TRUNCATE labels;
INSERT INTO labels (recordtype, label, recordid) VALUES (0, 'GST', 0), (0, 'Custom 2', 1), (0, 'Custom 3', 2), (0, 'Custom 4', 3), (0, 'Custom 5', 4), (0, 'Custom 6', 5);
UPDATE chargelist set debit_id=debit_id+1 WHERE debit_id >= 7;
UPDATE chargetenant set debit_id=debit_id+1 WHERE debit_id >= 7;
UPDATE chargelist set credit_id=credit_id+1 WHERE credit_id >= 7;
UPDATE chargetenant set credit_id=credit_id+1 WHERE credit_id >= 7;
UPDATE chargelist set debit_id=7 WHERE debit_id = 12;
UPDATE chargetenant set debit_id=7 WHERE debit_id = 12;
UPDATE chargelist set credit_id=7 WHERE credit_id = 12;
UPDATE chargetenant set credit_id=7 WHERE credit_id = 12;
ALTER TABLE expenseentry ADD KEY IF NOT EXISTS recordid (recordid, recordtype);

-- Transfers to and from the LMR deposit (codes 10 and 11) keep the tenancy's LMR credit current.
DELIMITER //
CREATE OR REPLACE TRIGGER lmr_insert AFTER INSERT ON tenanthistory FOR EACH ROW
BEGIN
  IF NEW.code IN (10,11) THEN
    UPDATE tenantinfo SET lmrcredit = lmrcredit + NEW.amount WHERE id = NEW.tenantid;
  END IF;
END//
CREATE OR REPLACE TRIGGER lmr_update AFTER UPDATE ON tenanthistory FOR EACH ROW
BEGIN
  IF OLD.code IN (10,11) THEN
    UPDATE tenantinfo SET lmrcredit = lmrcredit - OLD.amount WHERE id = OLD.tenantid;
  END IF;
  IF NEW.code IN (10,11) THEN
    UPDATE tenantinfo SET lmrcredit = lmrcredit + NEW.amount WHERE id = NEW.tenantid;
  END IF;
END//
CREATE OR REPLACE TRIGGER lmr_delete AFTER DELETE ON tenanthistory FOR EACH ROW
BEGIN
  IF OLD.code IN (10,11) THEN
    UPDATE tenantinfo SET lmrcredit = lmrcredit - OLD.amount WHERE id = OLD.tenantid;
  END IF;
END//
DELIMITER ;

ALTER TABLE expenseentry ADD COLUMN IF NOT EXISTS cam tinyint not null default 0;
ALTER TABLE chartofaccounts ADD COLUMN IF NOT EXISTS cam tinyint not null default 0;
ALTER TABLE reports DROP KEY IF EXISTS report_name_type;
ALTER TABLE reports ADD UNIQUE KEY IF NOT EXISTS report_name_type (name, individualrecord);
UPDATE switchboardbuttons SET name = 'Move &In Tenants' WHERE function=3;
UPDATE switchboardbuttons SET name = 'Edit &Units' where function=2;
UPDATE switchboardbuttons SET name = '&Edit Tenants' where function=4;
UPDATE switchboardbuttons SET name = 'Edit &Parking' where function=5;
ALTER TABLE codes ADD COLUMN IF NOT EXISTS deposit int not null default 0;
UPDATE codes set deposit=1 WHERE name LIKE '%LMR%';
CREATE TABLE IF NOT EXISTS security_deposit (
  `id` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `name` VARCHAR(30) NOT NULL DEFAULT '' UNIQUE KEY,
  `deposit_into` INT NOT NULL DEFAULT 0
);
ALTER TABLE codes ADD COLUMN IF NOT EXISTS credit_type tinyint not null default 0;
ALTER TABLE codes ADD COLUMN IF NOT EXISTS debit_type tinyint not null default 0;
UPDATE codes SET debit_type=7, credit_type=1 WHERE id=1;
UPDATE codes set debit_type=3, credit_type=2 where id=2;
UPDATE codes set debit_type=6, credit_type=1 where id=3;
UPDATE codes set debit_type=1, credit_type=0 where id=4;
UPDATE codes set debit_type=3, credit_type=2 where id=5;
UPDATE codes set debit_type=7, credit_type=3 where id=6;
UPDATE codes set debit_type=1, credit_type=7 where id=7;
UPDATE codes set debit_type=6, credit_type=1 where id=8;
UPDATE codes set debit_type=4, credit_type=1 where id=10;
UPDATE codes set debit_type=1, credit_type=4 where id=11;
ALTER TABLE futureitems CHANGE COLUMN IF EXISTS description description mediumtext not null default '';
ALTER TABLE expenseentry ADD KEY IF NOT EXISTS recordtype_id (recordtype,recordid,companyid);
ALTER TABLE expenseentry ADD KEY IF NOT EXISTS recordid2 (recordid2, recordtype,recordid);
