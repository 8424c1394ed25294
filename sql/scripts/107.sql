-- 2.07.00: owners, budgets, separate charge codes, direct banking, legal form L9
CREATE TABLE IF NOT EXISTS owners (
  `ID` int(11) NOT NULL auto_increment,
  `Name` varchar(35) default NULL,
  `LegalName` varchar(50) default NULL,
  `Address` varchar(100) default NULL,
  `city` varchar(50) default NULL,
  `postal` varchar(20) default NULL,
  `province` int(11) NOT NULL default '0',
  `phone` varchar(20) NOT NULL default '',
  `fax` varchar(20) NOT NULL default '',
  `email` varchar(50) NOT NULL default '',
  `website` varchar(50) NOT NULL default '',
  PRIMARY KEY (`ID`)
);
CREATE TABLE IF NOT EXISTS owner_building (
  `ID` int(11) NOT NULL auto_increment,
  `building_id` int(11) NOT NULL default '0',
  `owner_id` int(11) NOT NULL default '0',
  `percent` double(5,2) NOT NULL default '100.00',
  PRIMARY KEY (`ID`)
);
ALTER TABLE tenantinfo CHANGE COLUMN IF EXISTS LastLMRDate LastLMRDate date default '0000-00-00';
CREATE TABLE IF NOT EXISTS budget_account_company (
  `ID` int NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `companyid` INT NOT NULL,
  `chartid` INT NOT NULL,
  `start_date` date NOT NULL,
  `end_date` date NOT NULL,
  `amount` double(12,2) NOT NULL DEFAULT 0
);
ALTER TABLE expenseentry ADD KEY IF NOT EXISTS chartid (chartid,companyid);
ALTER TABLE payments ADD COLUMN IF NOT EXISTS printed tinyint not null default 0;
UPDATE switchboardbuttons set function=21,function_name='ChooseCompany',dll_name='Accounting',function_type=0 where id=29;
ALTER TABLE bank_information ADD COLUMN IF NOT EXISTS reserve double(9,4) NOT NULL DEFAULT 0;
ALTER TABLE sales ADD COLUMN IF NOT EXISTS cust_type tinyint not null default 1;
ALTER TABLE chargelist ADD COLUMN IF NOT EXISTS active tinyint not null default 1;
ALTER TABLE chargelist ADD COLUMN IF NOT EXISTS priority tinyint not null default 0;
ALTER TABLE codes ADD COLUMN IF NOT EXISTS ledger_id int not null default 0;
select count(*) INTO @codecount FROM codes where ledger_id != 0;
INSERT INTO codes (Name,PlusMinus,include_late,deposit,credit_type,debit_type,ledger_id) SELECT CONCAT(Name, ' Paid'), -1, onincrease,0,debit_id,7,id FROM chargelist WHERE separate=1 AND @codecount = 0;
INSERT INTO codes (Name,PlusMinus,include_late,deposit,credit_type,debit_type,ledger_id) SELECT CONCAT(Name, ' Credit'), -1,onincrease,0,debit_id,6,id FROM chargelist WHERE separate=1 AND @codecount = 0;
INSERT INTO codes (Name,PlusMinus,include_late,deposit,credit_type,debit_type,ledger_id) SELECT CONCAT(Name, ' Charge'), 1,onincrease,0,credit_id,debit_id,id FROM chargelist WHERE separate=1 AND @codecount = 0;
ALTER TABLE bank_information ADD COLUMN IF NOT EXISTS person_type int not null default 0;
ALTER TABLE bank_information CHANGE COLUMN IF EXISTS institution institution varchar(255) not null default '';
ALTER TABLE bank_information CHANGE COLUMN IF EXISTS branch branch varchar(255) not null default '';
ALTER TABLE bank_information CHANGE COLUMN IF EXISTS account account varchar(255) not null default '';
ALTER TABLE bank_information CHANGE COLUMN IF EXISTS name name varchar(255) not null default '';
ALTER TABLE tenantinfo ADD COLUMN IF NOT EXISTS DirectDebit tinyint NOT NULL DEFAULT 0;
DROP TABLE IF EXISTS direct_banking;
CREATE TABLE IF NOT EXISTS direct_banking (
  `id` int(11) NOT NULL auto_increment,
  `recordtype` int(11) NOT NULL default '0',
  `recordid` int(11) NOT NULL default '0',
  `amount` double(10,2) NOT NULL default '0.00',
  `post_date` date NOT NULL default '2000-01-01',
  `cust_branch` varchar(200) NOT NULL default '',
  `cust_account` varchar(200) NOT NULL default '',
  `cust_institution` varchar(50) NOT NULL default '',
  `name` varchar(200) NOT NULL default '',
  `ref_id` varchar(20) NOT NULL DEFAULT '',
  `batch_id` int NOT NULL DEFAULT 0,
  `branch` varchar(200) NOT NULL default '',
  `account` varchar(200) NOT NULL default '',
  `institution` varchar(200) NOT NULL default '',
  `sundry` varchar(50) NOT NULL default '',
  PRIMARY KEY (`id`)
);
DROP TABLE IF EXISTS direct_banking_formats;
CREATE TABLE IF NOT EXISTS direct_banking_formats (
  `id` int(11) NOT NULL auto_increment,
  `name` varchar(80) NOT NULL default '',
  `a_record` mediumtext,
  `c_head` mediumtext,
  `c_record` mediumtext,
  `d_head` mediumtext,
  `d_record` mediumtext,
  `z_record` mediumtext,
  PRIMARY KEY (`id`)
) ENGINE=MyISAM DEFAULT CHARSET=utf8;
INSERT INTO direct_banking_formats (id, name, a_record, c_head, c_record, d_head, d_record, z_record) VALUES
  (1, 'ScotiaBank', 'A000000001{CUST_NUM}{FILE_NUM}{FILE_CREATE_DATE}{DATA_CENTRE}{SPACE1429}', NULL, NULL, 'D{LINENUMBER}{CUST_NUM}{FILE_NUM}', '{TRANSTYPE}{AMOUNT}{ITEMDATE}{ZERO1}{OTHER_INST}{OTHER_BRANCH}{OTHER_ACCOUNT}{ZERO25}{SHORT_NAME}{OTHER_NAME}{LONG_NAME}{CUST_NUM}{REF_ID}{ZERO1}{RET_INSTITUTION}{RET_BRANCH}{RET_ACCOUNT}{SUNDRY}{SPACE24}{ZERO11}', 'Z{LINENUMBER}{CUST_NUM}{FILE_NUM}{DEBIT_TOTAL}{DEBIT_NUM}{CREDIT_TOTAL}{CREDIT_NUM}{SPACE1396}'),
  (2, 'CIBC', 'A000000001{CUST_NUM}{FILE_NUM}{FILE_CREATE_DATE}{DATA_CENTRE}{SPACE1213}0001{SETTLE_TOTAL}{SETTLE_ACCTS}', NULL, NULL, 'D{LINENUMBER}{CUST_NUM}{FILE_NUM}', '{TRANSTYPE}{AMOUNT}{ITEMDATE}{ZERO1}{OTHER_INST}{OTHER_BRANCH}{OTHER_ACCOUNT}{ZERO25}{SHORT_NAME}{OTHER_NAME}{LONG_NAME}{CUST_NUM}{REF_ID}{ZERO1}{RET_INSTITUTION}{RET_BRANCH}{RET_ACCOUNT}{SUNDRY}{SPACE22}{SETTLE_NUM}{ZERO11}', 'Z{LINENUMBER}{CUST_NUM}{FILE_NUM}{DEBIT_TOTAL}{DEBIT_NUM}{CREDIT_TOTAL}{CREDIT_NUM}{SPACE1396}');
ALTER TABLE owners ADD COLUMN IF NOT EXISTS percent double(7,4) NOT NULL DEFAULT 0;
UPDATE tenanthistory SET depositid=-2 where depositid<=0;
ALTER TABLE reports CHANGE COLUMN IF EXISTS lastupdate lastupdate datetime not null;
ALTER TABLE legalforms CHANGE COLUMN IF EXISTS lastupdate lastupdate datetime not null;
INSERT INTO legalforms SET pdfname='L9', province=1, lastupdate='2006-01-01';
