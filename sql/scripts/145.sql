-- 2.08.60: locked ledger rows, prepaid rent accounts, payment methods and lockers
ALTER TABLE batches ADD COLUMN IF NOT EXISTS added TIMESTAMP;
ALTER TABLE tenanthistory ADD COLUMN IF NOT EXISTS locked_edit tinyint(1) NOT NULL DEFAULT 0;
UPDATE tenanthistory set locked_edit =1 where ID IN (SELECT recordid from expenseentry where recordtype=10 AND reconciled=2);
ALTER TABLE bank_information ADD COLUMN IF NOT EXISTS account_desc_cheque varchar(255) NOT NULL DEFAULT '';
ALTER TABLE codes CHANGE COLUMN IF EXISTS `Name` `Name` varchar(255) NOT NULL;
DROP TABLE IF EXISTS people_billing;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prepaid_rent int default 0;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prepaidrentid int not null default 0;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS post_prepaid tinyint not null default 0;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS use_company_defaults tinyint not null default 0;
CREATE TABLE IF NOT EXISTS transactions_types (
  id int auto_increment primary key,
  name varchar(50),
  UNIQUE KEY name (name)
);
INSERT INTO transactions_types (id, name) VALUES
  (1, 'Cheque'),
  (2, 'Cash'),
  (3, 'Visa'),
  (4, 'AMEX'),
  (5, 'Mastercard'),
  (6, 'Discover'),
  (7, 'Interac'),
  (8, 'TenantPay'),
  (9, 'Direct'),
  (10, 'None'),
  (11, 'Charge');
ALTER TABLE bank_information MODIFY COLUMN IF EXISTS account_desc_cheque varchar(255) NOT NULL DEFAULT '';
UPDATE bank_information SET account_desc_cheque ='' where account_desc_cheque='';
CREATE TABLE IF NOT EXISTS lockers (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `Name` varchar(10) DEFAULT NULL,
  `building_id` int(11) DEFAULT NULL,
  `tenantid` int(11) DEFAULT NULL,
  `Price` decimal(7,2) DEFAULT NULL,
  `Included` tinyint(1) DEFAULT NULL,
  `LastChange` timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (`ID`),
  UNIQUE KEY `name` (`Building_ID`,`Name`),
  KEY `BuildingID` (`Building_ID`),
  KEY `TenantID` (`TenantID`)
);
CREATE TABLE IF NOT EXISTS lockers_buildings (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `building_id` int(11) NOT NULL DEFAULT '0',
  `locker_id` int(11) NOT NULL DEFAULT '0',
  PRIMARY KEY (`ID`),
  KEY `building_id` (`building_id`,`locker_id`),
  KEY `locker_id` (`locker_id`)
);
UPDATE futureitems SET deletesql=REPLACE(deletesql, 'futureitems_moveout fm, futureitems f FROM ', 'fm, f FROM ');
