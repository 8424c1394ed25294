-- 2.05.00: unit addresses and unique names, invoice terms, CAM tables, ledger companies, appliance amounts
ALTER TABLE apts CHANGE COLUMN IF EXISTS Area Area double(10,2) default 0;
ALTER TABLE payments ADD COLUMN IF NOT EXISTS payment_type tinyint not null default 0;
ALTER TABLE expenseentry ADD COLUMN IF NOT EXISTS companyid int not null default 0;
ALTER TABLE invoices ADD COLUMN IF NOT EXISTS Paid tinyint not null default 0;
ALTER TABLE payments ADD COLUMN IF NOT EXISTS voided tinyint default 0;
UPDATE invoices SET paid = 1 WHERE (SELECT SUM(amount) FROM expenseentry as e1 where invoices.id = e1.recordid and e1.recordtype=3 and e1.recordid2 != -1) - (SELECT sum(amount) from expenseentry where expenseentry.recordid2 = invoices.id and expenseentry.recordtype = 1 group by invoices.id) < 0.005;
ALTER TABLE invoices ADD COLUMN IF NOT EXISTS discount_date date not null default '0000-00-00';
ALTER TABLE invoices ADD COLUMN IF NOT EXISTS discount_amount double(7,2) not null default 0;
ALTER TABLE invoices ADD COLUMN IF NOT EXISTS due_date date not null default '0000-00-00';
ALTER TABLE invoices CHANGE COLUMN IF EXISTS ItemNumber ItemNumber varchar(30);
UPDATE invoices SET discount_date = date, due_date = date WHERE due_date='0000-00-00';
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom1 int not null default 0;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom2 int not null default 0;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom3 int not null default 0;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom4 int not null default 0;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom5 int not null;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom1 int not null default 0;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom2 int not null default 0;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom3 int not null default 0;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom4 int not null default 0;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom5 int not null default 0;
ALTER TABLE apts ADD COLUMN IF NOT EXISTS use_building_address tinyint not null default 1;
ALTER TABLE apts ADD COLUMN IF NOT EXISTS unit_name varchar(20);
ALTER TABLE apts ADD COLUMN IF NOT EXISTS address varchar(50);
ALTER TABLE apts ADD COLUMN IF NOT EXISTS city varchar(50);
ALTER TABLE apts ADD COLUMN IF NOT EXISTS province tinyint not null default 1;
ALTER TABLE apts ADD COLUMN IF NOT EXISTS postal varchar(15);
ALTER TABLE apts ADD COLUMN IF NOT EXISTS country tinyint not null default 1;
UPDATE apts SET use_building_address = 1, unit_name = name, address=(SELECT address FROM buildings where id = buildingid), city=(SELECT city FROM buildings WHERE id = buildingid), province = (SELECT province from buildings where ID = buildingid), country = (SELECT country FROM buildings where id = buildingid), postal = (SELECT postal FROM buildings WHERE id = buildingid);
CREATE TEMPORARY TABLE fixtemp (ID int, InDatabase int) select apts.id, indatabase from apts WHERE concat(buildingid,name) in(select concat(buildingid,name) from apts group by buildingid, name having count(*) >= 2);
UPDATE apts SET name = concat(name, '-', id) WHERE ID IN (select ID from fixtemp where indatabase = -1);
DROP TABLE fixtemp;
CREATE TEMPORARY TABLE fixtemp (ID int) select apts.id from apts WHERE concat(buildingid,name) in(select concat(buildingid,name) from apts group by buildingid, name having count(*) >= 2);
UPDATE apts SET name = concat(name, '-', id) WHERE ID IN (select ID from fixtemp);
DROP TABLE fixtemp;
ALTER TABLE apts ADD UNIQUE KEY IF NOT EXISTS `name` (`buildingid`,`name`);
CREATE TEMPORARY TABLE fixtemp (ID int) select buildings.id from buildings WHERE name in(select name from buildings group by name having count(*) >= 2);
UPDATE buildings SET name = concat(name, '-', id) WHERE ID IN (select ID from fixtemp);
DROP TABLE fixtemp;
ALTER TABLE buildings ADD UNIQUE KEY IF NOT EXISTS `name` (`name`);
DELETE FROM parking WHERE name='';
CREATE TEMPORARY TABLE fixtemp (ID int) select parking.id from parking WHERE concat(buildingid,name) in(select concat(buildingid,name) from parking group by buildingid, name having count(*) >= 2);
UPDATE parking SET name = concat(name, '-', id) WHERE ID IN (select ID from fixtemp);
DROP TABLE fixtemp;
ALTER TABLE parking ADD UNIQUE KEY IF NOT EXISTS `name` (`buildingid`,`name`);
ALTER TABLE chargelist ADD COLUMN IF NOT EXISTS tax_amount double(7,4) not null;
ALTER TABLE chargetenant ADD COLUMN IF NOT EXISTS tax_amount double(7,4) not null;
ALTER TABLE expenseentry ADD COLUMN IF NOT EXISTS cam tinyint not null default 0;
ALTER TABLE chartofaccounts ADD COLUMN IF NOT EXISTS cam tinyint not null default 0;
SELECT value into @global_temp from options where name='GlobalAccounting';
SELECT IFNULL(@global_temp, 0) into @global;
UPDATE payments, expenseentry SET expenseentry.companyid=payments.companyid where recordtype in(1,5,9) and recordid=payments.id and @global = 0;
UPDATE invoices, expenseentry SET expenseentry.companyid=invoices.companyid where recordtype = 3 and recordid=invoices.id and @global = 0;
UPDATE generalledger, expenseentry SET expenseentry.companyid=generalledger.companyid where recordtype = 4 and recordid=generalledger.id and @global = 0;
UPDATE deposits, expenseentry SET expenseentry.companyid=deposits.companyid where recordtype = 6 and recordid=deposits.id and @global = 0;
UPDATE sales, expenseentry SET expenseentry.companyid=sales.companyid where recordtype = 7 and recordid=sales.id and @global = 0;
ALTER TABLE tenanthistory ADD KEY IF NOT EXISTS tenantid_id (tenantid,id);
INSERT INTO permissions (UserName, FunctionID) SELECT Username, 38 from listperms where tableid =0 and recordid=0;
ALTER TABLE appliances ADD COLUMN IF NOT EXISTS model varchar(50) NOT NULL default '';
CREATE TABLE IF NOT EXISTS cam_information (
  `id` int(11) NOT NULL auto_increment,
  `prop_area` double(10,2) NOT NULL default '0.00',
  `unit_area` double(10,2) NOT NULL default '0.00',
  `area_percent` double(7,4) NOT NULL default '0.0000',
  `calc_type` tinyint(4) NOT NULL default '0',
  `calc_amount` double(12,2) NOT NULL default '0.00',
  `amount` double(8,2) NOT NULL default '0.00',
  `recordid` int(11) NOT NULL default '0',
  `tenantid` int(11) NOT NULL default '0',
  `recordtype` int(11) NOT NULL default '0',
  PRIMARY KEY (`id`)
);
CREATE TABLE IF NOT EXISTS cam_charges (
  `id` int(11) NOT NULL auto_increment,
  `name` varchar(50) NOT NULL default '',
  PRIMARY KEY (`id`)
);
ALTER TABLE bank_information ADD COLUMN IF NOT EXISTS companyid int not null default 0;
UPDATE bank_information SET companyid = (SELECT companyid from chartofaccounts where id=account_id);
ALTER TABLE chartofaccounts ADD KEY IF NOT EXISTS accounttype (accounttype);
ALTER TABLE expenseentry ADD KEY IF NOT EXISTS recordid2 (recordid2);
ALTER TABLE appliances ADD COLUMN IF NOT EXISTS amount double(7,2) not null default 0;
ALTER TABLE appliances ADD COLUMN IF NOT EXISTS companyid int not null default 0;
