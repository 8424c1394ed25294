-- 2.1 accounting: bring the accounting tables of an office that already keeps its accounts in the program up to date
DROP TABLE IF EXISTS employees;
CREATE TABLE IF NOT EXISTS employees (
  `id` int(11) NOT NULL auto_increment,
  `active` tinyint(4) NOT NULL default '0',
  `first_name` varchar(30),
  `middle_initial` varchar(4),
  `name` varchar(30),
  `Address1` varchar(50),
  `Address2` varchar(50),
  `City` varchar (40),
  `province` int(11),
  `postal` varchar(15),
  `country` int(11),
  `position` varchar(30),
  `sin` varchar(20),
  `type` varchar(20),
  `telephone1` varchar(20),
  `email` varchar(40),
  `hired` date NOT NULL default '0000-00-00',
  `lastraise` date,
  `fired` date,
  `paymethod` tinyint(4),
  `frequency` tinyint(4),
  `custom1` varchar(50),
  `custom2` varchar(50),
  `custom3` varchar(50),
  `custom4` varchar(50),
  `custom5` varchar(50),
  `custom6` varchar(60),
  `companyid` int(11) NOT NULL default '0',
  `birthdate` date,
  `telephone2` varchar(20),
  `salary` double(10,2),
  `salary_acct` int,
  `reg_hours` double(10,2),
  `reg_rate` double(10,2),
  `reg_acct` int,
  `overtime_hours` double(10,2),
  `overtime_rate` double(10,2),
  `overtime_acct` int,
  `holiday_rate` double(10,2),
  `current_advances` double(10,2),
  `prov_code` tinyint,
  `fed_code` tinyint,
  `cpp_ytd` double(10,2),
  `ei_ytd` double(10,2),
  `ei_exempt` tinyint,
  `fed_acct` int,
  `prov_acct` int,
  `ei_acct` int,
  `cpp_acct` int,
  `mbon` double(10,2),
  `prescribed` double(10,2),
  `childcare` double(10,2),
  `lab_fed` double(10,2),
  `lab_prov` double(10,2),
  `pay_period` tinyint,
  `add_tax` double(10,2),
  `add_tax_acct` int,
  `fed_medical` double(10,2),
  `fed_medical_acct` int,
  `alimony_garnish` double(10,2),
  `alimony_garnish_acct` int,
  `rrsp` double(10,2),
  `rrsp_acct` int,
  `union_dues` double(10,2),
  `union_dues_acct` int,
  `last_payment` date,
  PRIMARY KEY (`id`)
);
DROP TABLE IF EXISTS payroll_entry;
CREATE TABLE IF NOT EXISTS payroll_entry (
  `ID` int(11) NOT NULL auto_increment,
  `payment_id` int(11) default NULL,
  `employee_id` int(11) default NULL,
  `company_id` int,
  `paymethod` int(11) default NULL,
  `frequency` int(11) default NULL,
  `salary` double(10,2) default NULL,
  `reg_hours` double(10,2) default NULL,
  `reg_rate` double(10,2) default NULL,
  `overtime_hours` double(10,2) default NULL,
  `overtime_rate` double(10,2) default NULL,
  `current_advances` double(10,2) default NULL,
  `prov_code` int(11) default NULL,
  `fed_code` int(11) default NULL,
  `cpp_ytd` double(10,2) default NULL,
  `ei_ytd` double(10,2) default NULL,
  `ei_exempt` int(11) default NULL,
  `mbon` double(10,2) default NULL,
  `prescribed` double(10,2) default NULL,
  `childcare` double(10,2) default NULL,
  `lab_fed` double(10,2) default NULL,
  `lab_prov` double(10,2) default NULL,
  `pay_period` int(11) default NULL,
  `add_tax` double(10,2) default NULL,
  `fed_medical` double(10,2) default NULL,
  `alimony_garnish` double(10,2) default NULL,
  `rrsp` double(10,2) default NULL,
  `union_dues` double(10,2) default NULL,
  `prov_taxes` double(10,2) default NULL,
  `fed_taxes` double(10,2) default NULL,
  `ei` double(10,2) default NULL,
  `cpp` double(10,2) default NULL,
  `holiday_rate` double(10,2) default NULL,
  PRIMARY KEY (`ID`)
);
ALTER TABLE companies ADD COLUMN IF NOT EXISTS salary int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS reg_pay int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS overtime_pay int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS rrsp int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS union_dues int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS fed_taxes int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prov_taxes int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS ei int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS cpp int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS wcb int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS cpp_expense int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS ei_expense int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS lmr_holding int(11) not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS rent_income int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS other_income int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS rent_rec int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS other_rec int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS rent_credit int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS lmr_credit int not null;
ALTER TABLE tenanthistory ADD COLUMN IF NOT EXISTS chequenum varchar(15);
ALTER TABLE generalledger ADD COLUMN IF NOT EXISTS companyid int;
ALTER TABLE deposits ADD COLUMN IF NOT EXISTS companyid int;
ALTER TABLE expenseentry ADD COLUMN IF NOT EXISTS date date not null;
update payments set companyid = (SELECT chartofaccounts.companyid from chartofaccounts where chartofaccounts.id = chartid);
update invoices set companyid = (SELECT chartofaccounts.companyid from chartofaccounts where chartofaccounts.id = apchartid);
update deposits set companyid = (SELECT chartofaccounts.companyid from chartofaccounts where chartofaccounts.id = depositid);
update generalledger set companyid = (SELECT chartofaccounts.companyid from chartofaccounts where chartofaccounts.id = (SELECT expenseentry.chartID FROM expenseentry where recordtype=4 and recordid=generalledger.id limit 1));
update expenseentry,invoices set expenseentry.date = invoices.date where expenseentry.recordtype = 3 and recordid = invoices.id;
update expenseentry,payments set expenseentry.date = payments.date where expenseentry.recordtype = 1 and recordid = payments.id;
update expenseentry,deposits set expenseentry.date = deposits.date where expenseentry.recordtype = 6 and recordid = deposits.id;
update expenseentry,generalledger set expenseentry.date = generalledger.date where expenseentry.recordtype = 4 and recordid = generalledger.id;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS salary int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS reg_pay int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS overtime_pay int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS rrsp int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS union_dues int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS fed_taxes int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prov_taxes int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS ei int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS cpp int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS wcb int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS cpp_expense int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS ei_expense int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS lmr_holding int(11) not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS rent_income int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS other_income int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS rent_rec int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS other_rec int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS rent_credit int not null;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS lmr_credit int not null;
