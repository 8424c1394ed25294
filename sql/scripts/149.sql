-- 3.00.07: building group checklists, company banking and logo, uploads, report messages, invoices awaiting approval
CREATE TABLE IF NOT EXISTS building_groups_checklists (
  building_group_id int not null,
  step_number int not null default 0,
  status tinyint not null default 0,
  primary key (building_group_id, step_number)
);
ALTER TABLE building_building_group ADD UNIQUE KEY IF NOT EXISTS buildingid (buildingid,groupid);
CREATE TABLE IF NOT EXISTS companies_direct_bankings (
  company_id int not null PRIMARY KEY,
  customerno varchar(25),
  short_name varchar(25),
  long_name varchar(25),
  data_centre varchar(25),
  batch varchar(10)
);
ALTER TABLE companies ADD COLUMN IF NOT EXISTS logo longblob DEFAULT NULL;
ALTER TABLE expenseentry ADD KEY IF NOT EXISTS `companyid` (`companyid`);
CREATE TABLE IF NOT EXISTS upload_files (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `status` varchar(50) DEFAULT NULL,
  `filename` tinytext,
  `outfilename` tinytext,
  `time_uploaded` timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP,
  `username` varchar(50) DEFAULT NULL,
  `type` varchar(50) DEFAULT NULL,
  PRIMARY KEY (`ID`)
);
CREATE TABLE IF NOT EXISTS messages_reports (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `filename` varchar(255) DEFAULT NULL,
  `name` varchar(100) DEFAULT NULL,
  `time_sent` timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP,
  `username` varchar(50) DEFAULT NULL,
  `user_from` varchar(50) DEFAULT NULL,
  PRIMARY KEY (`ID`)
);
CREATE TABLE IF NOT EXISTS invoice_confirm (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `VendorID` int(11) NOT NULL DEFAULT '0',
  `Address` varchar(200) NOT NULL DEFAULT '',
  `Date` date DEFAULT NULL,
  `BuildingID` int(11) NOT NULL DEFAULT '0',
  `UnitID` int(11) NOT NULL DEFAULT '0',
  `APChartID` int(11) NOT NULL DEFAULT '0',
  `ItemNumber` varchar(30) DEFAULT NULL,
  `ShipVia` varchar(15) NOT NULL DEFAULT '',
  `CompanyID` int(11) NOT NULL DEFAULT '0',
  `Name` tinytext NOT NULL,
  `Paid` tinyint(4) NOT NULL DEFAULT '0',
  `discount_date` date NOT NULL DEFAULT '0000-00-00',
  `discount_amount` double(7,2) NOT NULL DEFAULT '0.00',
  `due_date` date NOT NULL DEFAULT '0000-00-00',
  `period` date NOT NULL DEFAULT '0000-00-00',
  `tax_id` int(11) NOT NULL DEFAULT '0',
  `changedby` varchar(50) DEFAULT NULL,
  `processed` tinyint(4) NOT NULL DEFAULT '0',
  PRIMARY KEY (`ID`),
  UNIQUE KEY `itemnumber` (`VendorID`,`ItemNumber`),
  KEY `vendorid` (`VendorID`),
  KEY `paid` (`Paid`)
);
