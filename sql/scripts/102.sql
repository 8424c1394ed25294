-- 2.1 accounting: property and charge accounts, signed ledger amounts, messages, appliances and applicants
ALTER TABLE buildings DROP COLUMN IF EXISTS parkingchartid;
ALTER TABLE buildings DROP COLUMN IF EXISTS vacancylossid;
ALTER TABLE buildings DROP COLUMN IF EXISTS defaultaccountid;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS lmracctid int(11) not null;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS rentincomeid int not null;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS otherincomeid int not null;
ALTER TABLE buildings DROP COLUMN IF EXISTS rentchartid;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS rentrecid int not null;
ALTER TABLE buildings DROP COLUMN IF EXISTS extrachartid;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS otherrecid int not null;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS bankid int not null;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS rentcreditid int not null;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS lmrcreditid int not null;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS use_building_defaults tinyint not null default 1;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS vacancylossid int not null;
ALTER TABLE chargetenant ADD COLUMN IF NOT EXISTS debit_id int not null;
ALTER TABLE chargetenant ADD COLUMN IF NOT EXISTS credit_id int not null;
ALTER TABLE chargetenant ADD COLUMN IF NOT EXISTS name varchar(50) not null;
ALTER TABLE chargetenant DROP COLUMN IF EXISTS chartid;
ALTER TABLE chargelist ADD COLUMN IF NOT EXISTS debit_id int not null;
ALTER TABLE chargelist ADD COLUMN IF NOT EXISTS credit_id int not null;
INSERT INTO options SET name='2.1_upgrade_date', value=DATE(NOW());
-- The rows keep their meaning under their new numbers, and with it the tenancy's LMR credit: the credit's trigger
-- stands aside for this one statement, and never stays aside after it, failed or not.
DELIMITER //
BEGIN NOT ATOMIC
  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN SET @lmr_renumbering = NULL; RESIGNAL; END;
  SET @lmr_renumbering = 1;
  UPDATE tenanthistory set code=code+10 where code in (10,11);
  SET @lmr_renumbering = NULL;
END//
DELIMITER ;
update codes set id = id+10 where id in(10,11);
INSERT INTO codes SET name="Transfer From LMR", plusminus =-1,include_late=-1,ID=10;
INSERT INTO codes SET name="Transfer To LMR", plusminus =1,include_late=1,ID=11;
-- Where the codes table has them already (the start-up upgrade has been through the database), the two codes get the
-- account slots (4 the LMR held, 1 the rent receivable) and system numbers the program's own codes 10 and 11 have;
-- elsewhere the start-up steps that add those columns give them.
DELIMITER //
BEGIN NOT ATOMIC
  IF EXISTS (SELECT 1 FROM information_schema.columns WHERE table_schema = DATABASE() AND table_name = 'codes' AND column_name = 'debit_type') THEN
    UPDATE codes SET debit_type = 4, credit_type = 1 WHERE ID = 10;
    UPDATE codes SET debit_type = 1, credit_type = 4 WHERE ID = 11;
  END IF;
  IF EXISTS (SELECT 1 FROM information_schema.columns WHERE table_schema = DATABASE() AND table_name = 'codes' AND column_name = 'system_id') THEN
    UPDATE codes SET system_id = ID WHERE ID IN (10, 11);
  END IF;
END//
DELIMITER ;
UPDATE chargetenant, chargelist set chargetenant.name=chargelist.name where chargetenant.chargeid = chargelist.id;
CREATE UNIQUE INDEX IF NOT EXISTS name ON chargelist (name);
CREATE UNIQUE INDEX IF NOT EXISTS name_tenant ON chargetenant (name, tenantid);
ALTER TABLE tenanthistory ADD COLUMN IF NOT EXISTS chequenum varchar(15);
-- A row of a code that takes from the balance counts as taken, whether its amount is signed yet or not.
CREATE TEMPORARY TABLE histemp (id int primary key, tenantid int, amount decimal(12,2), index tenantid (tenantid)) select tenanthistory.id, tenanthistory.tenantid, IF(codes.plusminus < 0, -ABS(tenanthistory.amount), codes.plusminus*tenanthistory.amount) as amount from codes, tenanthistory,tenantinfo,apts where tenanthistory.code=codes.id and tenanthistory.tenantid=tenantinfo.id and Apts.ID = TenantInfo.AptID;
UPDATE TenantHistory SET TenantHistory.balance=(SELECT sum(histemp.amount) FROM histemp WHERE histemp.id <= tenanthistory.id and histemp.tenantid = tenanthistory.tenantid);
DROP TEMPORARY TABLE IF EXISTS histemp;
UPDATE tenantinfo set tenantinfo.balance = (select tenanthistory.balance from tenanthistory where tenantinfo.id = tenanthistory.tenantid order by tenanthistory.id desc limit 1);
-- The amounts take the sign of their code; one that has it already (posted since amounts are signed) keeps it.
UPDATE tenanthistory, codes set tenanthistory.amount = IF(codes.plusminus = 1, tenanthistory.amount, -ABS(tenanthistory.amount)) where tenanthistory.code = codes.id;
DROP TABLE IF EXISTS messages;
CREATE TABLE IF NOT EXISTS messages (
  `UserName` varchar(20) default '0',
  `ID` int(11) unsigned NOT NULL auto_increment,
  `MessageText` text,
  `unread` tinyint(4) NOT NULL default 1,
  `sent` TIMESTAMP NOT NULL default CURRENT_TIMESTAMP,
  `subject` tinytext,
  `user_from` varchar(30) default NULL,
  PRIMARY KEY (`ID`)
);
DROP TABLE IF EXISTS appliance_unit;
CREATE TABLE IF NOT EXISTS appliance_unit (
  `ID` int(11) NOT NULL auto_increment,
  `appliance_id` int(11) NOT NULL default '0',
  `building_id` int(11) NOT NULL default '0',
  `unit_id` int(11) NOT NULL default '0',
  `date_start` date default NULL,
  `date_end` date default NULL,
  PRIMARY KEY (`ID`)
);
DROP TABLE IF EXISTS appliance_work_order;
CREATE TABLE IF NOT EXISTS appliance_work_order (
  `ID` int(11) NOT NULL auto_increment,
  `appliance_id` int(11) NOT NULL default '0',
  `work_id` int(11) NOT NULL default '0',
  PRIMARY KEY (`ID`)
);
DROP TABLE IF EXISTS applicants;
CREATE TABLE IF NOT EXISTS applicants (
  `ID` int(10) unsigned NOT NULL auto_increment,
  `personid` int(11) NOT NULL default '0',
  `aptid` int(11) NOT NULL default '0',
  `moveindate` date default NULL,
  `source` varchar(20) default NULL,
  `agent` varchar(40) default NULL,
  `gender` varchar(10) default NULL,
  `maritalstatus` varchar(15) default NULL,
  `yardiid` varchar(20) default NULL,
  `status` varchar(20) default NULL,
  `rent` double default NULL,
  `fee` double default NULL,
  `showdate` date default NULL,
  `applydate` date default NULL,
  `closedate` date default NULL,
  `current_address1` varchar(50) default NULL,
  `current_city` varchar(50) default NULL,
  `current_zip` varchar(15) default NULL,
  `telephone1` varchar(20) default NULL,
  `telephone2` varchar(20) default NULL,
  `telephone3` varchar(20) default NULL,
  `monthlyinc` varchar(10) default NULL,
  `prior_state` varchar(10) default NULL,
  `prior_city` varchar(50) default NULL,
  `prior_zip` varchar(15) default NULL,
  `prior_address1` varchar(50) default NULL,
  `driverslic` varchar(20) default NULL,
  `adults` tinyint(4) default NULL,
  `spouse_lastname` varchar(30) default NULL,
  `spouse_firstname` varchar(30) default NULL,
  `children` tinyint(4) default NULL,
  `current_address2` varchar(50) default NULL,
  `prior_address2` varchar(50) default NULL,
  `occupation` varchar(50) default NULL,
  `current_state` varchar(20) default NULL,
  `citizenship` varchar(30) default NULL,
  `prior_tel` varchar(30) default NULL,
  `spouse_socialsecurity` varchar(30) default NULL,
  PRIMARY KEY (`ID`)
);
DROP TABLE IF EXISTS appliances;
CREATE TABLE IF NOT EXISTS appliances (
  `ID` int(11) NOT NULL auto_increment,
  `Name` varchar(30) default NULL,
  `TodoID` int(11) NOT NULL default '0',
  `date_bought` date default NULL,
  `warranty_ends` date default NULL,
  `serial` varchar(50) NOT NULL default '',
  `warranty` varchar(50) NOT NULL default '',
  `other_information` varchar(50) NOT NULL default '',
  `manufacturer` varchar(50) NOT NULL,
  `vendor_id` int NOT NULL,
  `buildingid` int(11) default NULL,
  `unitid` int(11) default NULL,
  PRIMARY KEY (`ID`)
);
ALTER TABLE invoices ADD COLUMN IF NOT EXISTS Paid tinyint not null;
ALTER TABLE payments ADD COLUMN IF NOT EXISTS voided tinyint default 0;
UPDATE invoices SET paid = 1 WHERE (SELECT SUM(amount) FROM expenseentry as e1 where invoices.id = e1.recordid and e1.recordtype=3 and e1.recordid2 != -1) - (SELECT sum(amount) from expenseentry where expenseentry.recordid2 = invoices.id and expenseentry.recordtype = 1 group by invoices.id) < 0.005;
ALTER TABLE invoices ADD COLUMN IF NOT EXISTS discount_date date not null;
ALTER TABLE invoices ADD COLUMN IF NOT EXISTS discount_amount double(7,2) not null;
ALTER TABLE invoices ADD COLUMN IF NOT EXISTS due_date date not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom1 int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom2 int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom3 int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom4 int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom5 int not null;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom1 int not null;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom2 int not null;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom3 int not null;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom4 int not null;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom5 int not null;
UPDATE invoices SET discount_date = date, due_date = date WHERE due_date='0000-00-00';
