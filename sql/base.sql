-- Base tables of a new Habitrack database, before the numbered schema scripts run
SET NAMES utf8mb4;

-- Properties
CREATE TABLE IF NOT EXISTS `buildings` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `Name` varchar(100) NOT NULL DEFAULT '',
  `Address` varchar(100) NOT NULL DEFAULT '',
  `City` varchar(50) NOT NULL DEFAULT '',
  `PostalCode` varchar(20) NOT NULL DEFAULT '',
  `Province` int(11) NOT NULL DEFAULT 1,
  `Country` int(11) NOT NULL DEFAULT 1,
  `SuperFirstName` varchar(50) NOT NULL DEFAULT '',
  `SuperLastName` varchar(50) NOT NULL DEFAULT '',
  `SuperPhone` varchar(30) NOT NULL DEFAULT '',
  `OwnerName` varchar(50) NOT NULL DEFAULT '',
  `OwnerTitle` varchar(50) NOT NULL DEFAULT '',
  `OwnerAddress` varchar(100) NOT NULL DEFAULT '',
  `OwnerCity` varchar(50) NOT NULL DEFAULT '',
  `OwnerProvince` int(11) NOT NULL DEFAULT 1,
  `OwnerCountry` int(11) NOT NULL DEFAULT 1,
  `OwnerPostal` varchar(20) NOT NULL DEFAULT '',
  `OwnerPhone` varchar(30) NOT NULL DEFAULT '',
  `NameOfSigner` varchar(100) NOT NULL DEFAULT '',
  `Signature` longblob,
  `NSFCharge` double(10,2) NOT NULL DEFAULT 0,
  `IncreasePercent` double(10,4) NOT NULL DEFAULT 0,
  `IncreaseRound` double(10,2) NOT NULL DEFAULT 0,
  `IncreaseRoundHow` int(11) NOT NULL DEFAULT 0,
  `DecreasePercent` double(10,4) NOT NULL DEFAULT 0,
  `DecreaseType` int(11) NOT NULL DEFAULT 0,
  `LMRIncreaseType` int(11) NOT NULL DEFAULT 0,
  `LMRIncreaseAmount` double(10,4) NOT NULL DEFAULT 0,
  `LMRChequeLetter` int(11) NOT NULL DEFAULT 0,
  `LMRCreditLetter` int(11) NOT NULL DEFAULT 0,
  `LMRIncreaseLetter` int(11) NOT NULL DEFAULT 0,
  `LMRIncreaseAction` int(11) NOT NULL DEFAULT 0,
  `LMRChequeAction` int(11) NOT NULL DEFAULT 0,
  `LMRCreditAction` int(11) NOT NULL DEFAULT 0,
  `LastCharge` date DEFAULT NULL,
  `InDatabase` int(11) NOT NULL DEFAULT 1,
  `rentchartid` int(11) NOT NULL DEFAULT 0,
  `extrachartid` int(11) NOT NULL DEFAULT 0,
  `parkingchartid` int(11) NOT NULL DEFAULT 0,
  `vacancylossid` int(11) NOT NULL DEFAULT 0,
  `defaultaccountid` int(11) NOT NULL DEFAULT 0,
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Units
CREATE TABLE IF NOT EXISTS `apts` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `Name` varchar(50) NOT NULL DEFAULT '',
  `BuildingID` int(11) NOT NULL DEFAULT 0,
  `TenantID` int(11) DEFAULT NULL,
  `InDatabase` int(11) NOT NULL DEFAULT 0,
  `Area` double(10,2) NOT NULL DEFAULT 0,
  `AreaType` int(11) NOT NULL DEFAULT 0,
  `Bedroom` int(11) NOT NULL DEFAULT 0,
  `Bathrooms` int(11) NOT NULL DEFAULT 0,
  `Balconies` int(11) NOT NULL DEFAULT 0,
  `Facing` int(11) NOT NULL DEFAULT 0,
  `LastRenovated` int(11) NOT NULL DEFAULT 0,
  `Rent` double(10,2) NOT NULL DEFAULT 0,
  PRIMARY KEY (`ID`),
  KEY `BuildingID` (`BuildingID`),
  KEY `TenantID` (`TenantID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Unit features (amenities type 0, included items type 1) and the features of each unit
CREATE TABLE IF NOT EXISTS `UnitFeature` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `Name` varchar(100) NOT NULL DEFAULT '',
  `Pos` int(11) NOT NULL DEFAULT 0,
  `Type` tinyint(4) NOT NULL DEFAULT 0,
  PRIMARY KEY (`ID`),
  KEY `Type` (`Type`,`Pos`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS `UnitFeatureList` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `UnitID` int(11) NOT NULL DEFAULT 0,
  `FeatureID` int(11) NOT NULL DEFAULT 0,
  PRIMARY KEY (`ID`),
  KEY `UnitID` (`UnitID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Parking spots
CREATE TABLE IF NOT EXISTS `parking` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `Name` varchar(50) NOT NULL DEFAULT '',
  `BuildingID` int(11) NOT NULL DEFAULT 0,
  `TenantID` int(11) DEFAULT NULL,
  `Price` decimal(7,2) NOT NULL DEFAULT 0,
  `Included` tinyint(1) NOT NULL DEFAULT 0,
  `Location` enum('Indoor','Outdoor') DEFAULT NULL,
  `LicensePlate` varchar(50) NOT NULL DEFAULT '',
  PRIMARY KEY (`ID`),
  KEY `BuildingID` (`BuildingID`),
  KEY `TenantID` (`TenantID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Tenancies
CREATE TABLE IF NOT EXISTS `tenantinfo` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `AptID` int(11) NOT NULL DEFAULT 0,
  `MovedIn` enum('yes','no') DEFAULT NULL,
  `StartDate` date DEFAULT NULL,
  `MoveOut` date DEFAULT NULL,
  `LeaseStart` date DEFAULT NULL,
  `LeaseExpire` date DEFAULT NULL,
  `Balance` double(10,2) DEFAULT 0,
  `RentCharge` double(10,2) NOT NULL DEFAULT 0,
  `ParkingCharge` double(10,2) NOT NULL DEFAULT 0,
  `ExtraCharge` double(10,2) NOT NULL DEFAULT 0,
  `MaximumRent` double(10,2) NOT NULL DEFAULT 0,
  `AutoSetParking` tinyint(4) NOT NULL DEFAULT 0,
  `DiscountRent` double NOT NULL DEFAULT 0,
  `UseDiscount` tinyint(4) NOT NULL DEFAULT 0,
  `Roommates` tinyint(4) NOT NULL DEFAULT 0,
  `RentIncreaseMonth` int(11) NOT NULL DEFAULT 0,
  `LastIncreaseDate` date DEFAULT NULL,
  `RentIncreaseType` int(11) NOT NULL DEFAULT 2,
  `RentIncreaseAmount` double(10,4) NOT NULL DEFAULT 0,
  `RentIncreaseRound` double(10,2) NOT NULL DEFAULT 0,
  `RentRoundHow` int(11) NOT NULL DEFAULT 0,
  `RentDecreaseType` int(11) NOT NULL DEFAULT 0,
  `RentDecreaseAmount` double(10,4) NOT NULL DEFAULT 0,
  `ParkingIncreaseType` int(11) NOT NULL DEFAULT 2,
  `ParkingIncreaseAmount` double(10,4) NOT NULL DEFAULT 0,
  `ParkingIncreaseRound` double(10,2) NOT NULL DEFAULT 0,
  `ParkingRoundHow` int(11) NOT NULL DEFAULT 0,
  `ParkingDecreaseType` int(11) NOT NULL DEFAULT 0,
  `ParkingDecreaseAmount` double(10,4) NOT NULL DEFAULT 0,
  `OtherIncreaseType` int(11) NOT NULL DEFAULT 2,
  `OtherIncreaseAmount` double(10,4) NOT NULL DEFAULT 0,
  `OtherIncreaseRound` double(10,2) NOT NULL DEFAULT 0,
  `OtherRoundHow` int(11) NOT NULL DEFAULT 0,
  `OtherDecreaseType` int(11) NOT NULL DEFAULT 0,
  `OtherDecreaseAmount` double(10,4) NOT NULL DEFAULT 0,
  `LMRCredit` double(10,2) DEFAULT NULL,
  `LastLMRDate` date DEFAULT NULL,
  `LMRIncreaseType` int(11) NOT NULL DEFAULT 0,
  `LMRIncreaseAmount` double(10,4) NOT NULL DEFAULT 0,
  `LMRLetter` int(11) NOT NULL DEFAULT 0,
  `LMRAction` int(11) NOT NULL DEFAULT 0,
  `Notes` tinytext,
  PRIMARY KEY (`ID`),
  KEY `AptID` (`AptID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Occupants of tenancies
CREATE TABLE IF NOT EXISTS `people` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `TenantID` int(11) NOT NULL DEFAULT 0,
  `LastName` varchar(100) NOT NULL DEFAULT '',
  `FirstName` varchar(100) NOT NULL DEFAULT '',
  `Type` varchar(20) NOT NULL DEFAULT '',
  `SIN` varchar(20) NOT NULL DEFAULT '',
  `PhoneNumber` varchar(30) NOT NULL DEFAULT '',
  `HomePhone2` varchar(30) NOT NULL DEFAULT '',
  `WorkPhone` varchar(30) NOT NULL DEFAULT '',
  `MobilePhone` varchar(30) NOT NULL DEFAULT '',
  `FaxPhone` varchar(30) NOT NULL DEFAULT '',
  `DriverLicense` varchar(30) NOT NULL DEFAULT '',
  `Email` varchar(100) NOT NULL DEFAULT '',
  `DOB` date DEFAULT NULL,
  `onLease` tinyint(4) NOT NULL DEFAULT 0,
  `Charge` double(10,2) NOT NULL DEFAULT 0,
  PRIMARY KEY (`ID`),
  KEY `TenantID` (`TenantID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Tenant ledger
CREATE TABLE IF NOT EXISTS `tenanthistory` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `TenantID` int(11) NOT NULL DEFAULT 0,
  `OccupantID` int(11) NOT NULL DEFAULT 0,
  `Date` date DEFAULT NULL,
  `Code` int(11) NOT NULL DEFAULT 0,
  `Amount` double(10,2) NOT NULL DEFAULT 0,
  `Balance` double(10,2) NOT NULL DEFAULT 0,
  `Type` enum('Cheque','Cash','Visa','AMEX','Mastercard','Discover','Interac','Direct','Money Order','Certified Cheque','Gov Cheque','None','Charge') DEFAULT 'None',
  `Notes` tinytext,
  `DepositID` int(11) NOT NULL DEFAULT 0,
  `ChangedBy` varchar(50) DEFAULT NULL,
  `LastChange` timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (`ID`),
  KEY `TenantID` (`TenantID`),
  KEY `Code` (`Code`),
  KEY `DepositID` (`DepositID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Transaction codes of the tenant ledger
CREATE TABLE IF NOT EXISTS `codes` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `Name` varchar(100) NOT NULL DEFAULT '',
  `PlusMinus` int(11) NOT NULL DEFAULT 1,
  `include_late` int(11) NOT NULL DEFAULT 1,
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The built-in codes that the postings name by number; the upgrade scripts
-- give them their account slots, income flags and system numbers.
INSERT IGNORE INTO `codes` (`ID`, `Name`, `PlusMinus`, `include_late`) VALUES
  (1, 'Payment', -1, -1),
  (2, 'Miscellaneous Charge', 1, 0),
  (3, 'Credit', -1, -1),
  (4, 'Rent', 1, 1),
  (5, 'NSF Charge', 1, 0),
  (6, 'Miscellaneous Payment', -1, 0),
  (7, 'NSF Payment', 1, -1),
  (8, 'Bonus', -1, -1);

-- Charge types and the charges of each tenancy
CREATE TABLE IF NOT EXISTS `chargelist` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `Name` varchar(50) NOT NULL DEFAULT '',
  `InLMR` tinyint(4) NOT NULL DEFAULT 1,
  `Increase` tinyint(4) NOT NULL DEFAULT 1,
  `OnIncrease` tinyint(4) NOT NULL DEFAULT 1,
  `separate` tinyint(4) NOT NULL DEFAULT 0,
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS `chargetenant` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `TenantID` int(11) NOT NULL DEFAULT 0,
  `ChargeID` int(11) NOT NULL DEFAULT 0,
  `Amount` double(10,2) NOT NULL DEFAULT 0,
  `Note` varchar(255) NOT NULL DEFAULT '',
  `chartid` int(11) NOT NULL DEFAULT 0,
  `IncreaseType` int(11) NOT NULL DEFAULT 0,
  `IncreaseAmount` double(10,4) NOT NULL DEFAULT 0,
  `IncreaseRound` double(10,2) NOT NULL DEFAULT 0,
  `RoundHow` int(11) NOT NULL DEFAULT 0,
  `DecreaseType` int(11) NOT NULL DEFAULT 0,
  `DecreaseAmount` double(10,4) NOT NULL DEFAULT 0,
  PRIMARY KEY (`ID`),
  KEY `TenantID` (`TenantID`),
  KEY `ChargeID` (`ChargeID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Which charge a payment settled
CREATE TABLE IF NOT EXISTS `items_paid` (
  `charge_id` int(11) NOT NULL,
  `paid_id` int(11) NOT NULL,
  `amount` double(10,2) NOT NULL,
  KEY `charge_id` (`charge_id`),
  KEY `paid_id` (`paid_id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Per-tenancy increase settings of the older releases (the schema scripts drop it)
CREATE TABLE IF NOT EXISTS `increaseinfo` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `TenantID` int(11) NOT NULL DEFAULT 0,
  `Kind` int(11) NOT NULL DEFAULT 0,
  `IncreaseType` int(11) NOT NULL DEFAULT 0,
  `IncreaseAmount` double(10,4) NOT NULL DEFAULT 0,
  `IncreaseRound` double(10,2) NOT NULL DEFAULT 0,
  `RoundHow` int(11) NOT NULL DEFAULT 0,
  `DecreaseType` int(11) NOT NULL DEFAULT 0,
  `DecreaseAmount` double(10,4) NOT NULL DEFAULT 0,
  PRIMARY KEY (`ID`),
  KEY `TenantID` (`TenantID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Scheduled items and work orders
CREATE TABLE IF NOT EXISTS `futureitems` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `Type` int(11) NOT NULL DEFAULT 0,
  `Description` text,
  `Date` date DEFAULT NULL,
  `DueDate` date DEFAULT NULL,
  `Done` tinyint(4) DEFAULT 0,
  `Priority` int(11) NOT NULL DEFAULT 0,
  `PercentComplete` int(11) NOT NULL DEFAULT 0,
  `User` varchar(50) DEFAULT NULL,
  `BuildingID` int(11) NOT NULL DEFAULT 0,
  `AptID` int(11) NOT NULL DEFAULT 0,
  `PersonID` int(11) NOT NULL DEFAULT 0,
  `Recurrence` text,
  `sql` mediumtext,
  `DeleteSql` text,
  PRIMARY KEY (`ID`),
  KEY `BuildingID` (`BuildingID`),
  KEY `AptID` (`AptID`,`Type`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS `bills` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `TodoID` int(11) NOT NULL DEFAULT 0,
  `Reported` datetime DEFAULT NULL,
  `Completed` datetime DEFAULT NULL,
  `RefNumber` varchar(50) NOT NULL DEFAULT '',
  `JobID` int(11) DEFAULT NULL,
  PRIMARY KEY (`ID`),
  KEY `TodoID` (`TodoID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Notes, letters, templates, saved forms and attachments of any record
CREATE TABLE IF NOT EXISTS `notes` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `TableID` int(11) NOT NULL DEFAULT 0,
  `RecordID` int(11) NOT NULL DEFAULT 0,
  `Description` tinytext,
  `Note` longblob,
  `LastChange` timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (`ID`),
  KEY `TableID` (`TableID`,`RecordID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Address book
CREATE TABLE IF NOT EXISTS `contacts` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `LastName` varchar(100) NOT NULL DEFAULT '',
  `FirstName` varchar(100) NOT NULL DEFAULT '',
  `Company` varchar(100) NOT NULL DEFAULT '',
  `Type` varchar(255) NOT NULL DEFAULT '',
  `Category` varchar(50) NOT NULL DEFAULT '',
  `Position` varchar(50) NOT NULL DEFAULT '',
  `SecretaryName` varchar(100) NOT NULL DEFAULT '',
  `PhoneNumber` varchar(30) NOT NULL DEFAULT '',
  `WorkPhone` varchar(30) NOT NULL DEFAULT '',
  `WorkPhone2` varchar(30) NOT NULL DEFAULT '',
  `MobilePhone` varchar(30) NOT NULL DEFAULT '',
  `FaxPhone` varchar(30) NOT NULL DEFAULT '',
  `Email` varchar(100) NOT NULL DEFAULT '',
  `Address` varchar(100) NOT NULL DEFAULT '',
  `City` varchar(50) NOT NULL DEFAULT '',
  `Province` int(11) NOT NULL DEFAULT 0,
  `Postal` varchar(20) NOT NULL DEFAULT '',
  `Country` int(11) NOT NULL DEFAULT 0,
  `LastChange` timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Stored standard reports
CREATE TABLE IF NOT EXISTS `reports` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `Name` varchar(50) NOT NULL DEFAULT '',
  `ReportFile` mediumblob,
  `xsltfo` mediumblob,
  `IndividualRecord` tinyint(1) NOT NULL DEFAULT 0,
  `BuildingType` tinyint(1) NOT NULL DEFAULT 0,
  `LastUpdate` datetime DEFAULT NULL,
  PRIMARY KEY (`ID`),
  UNIQUE KEY `report_name_type` (`Name`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Provincial legal form templates
CREATE TABLE IF NOT EXISTS `legalforms` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `PDFName` varchar(50) NOT NULL DEFAULT '',
  `Province` int(11) NOT NULL DEFAULT 0,
  `PDFFile` longblob,
  `LastUpdate` date DEFAULT '2005-01-01',
  PRIMARY KEY (`ID`),
  KEY `Province` (`Province`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Settings: office-wide rows have no user, per-user rows name their database user
CREATE TABLE IF NOT EXISTS `options` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `name` varchar(100) NOT NULL DEFAULT '',
  `value` mediumblob,
  `user` varchar(80) DEFAULT NULL,
  PRIMARY KEY (`ID`),
  KEY `name` (`name`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Program users, their function rights and their record rights
CREATE TABLE IF NOT EXISTS `users` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `UserName` varchar(80) NOT NULL DEFAULT '',
  `LastName` varchar(100) NOT NULL DEFAULT '',
  `FirstName` varchar(100) NOT NULL DEFAULT '',
  PRIMARY KEY (`ID`),
  KEY `UserName` (`UserName`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS `permissions` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `UserName` varchar(80) NOT NULL DEFAULT '',
  `FunctionID` int(11) NOT NULL DEFAULT 0,
  PRIMARY KEY (`ID`),
  KEY `UserName` (`UserName`,`FunctionID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS `listperms` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `UserName` varchar(80) NOT NULL DEFAULT '',
  `TableID` int(11) NOT NULL DEFAULT 0,
  `RecordID` int(11) NOT NULL DEFAULT 0,
  PRIMARY KEY (`ID`),
  KEY `username` (`UserName`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Buttons of the older main window
CREATE TABLE IF NOT EXISTS `switchboardbuttons` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `Name` varchar(100) NOT NULL DEFAULT '',
  `Function` int(11) NOT NULL DEFAULT 0,
  `function_name` varchar(100) NOT NULL DEFAULT '',
  `dll_name` varchar(100) NOT NULL DEFAULT '',
  `function_type` int(11) NOT NULL DEFAULT 0,
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Countries and their provinces or states
CREATE TABLE IF NOT EXISTS `countries` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `Name` varchar(100) NOT NULL DEFAULT '',
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS `provinces` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `Name` varchar(100) NOT NULL DEFAULT '',
  `ShortForm` varchar(10) NOT NULL DEFAULT '',
  `CountryID` int(11) NOT NULL DEFAULT 1,
  PRIMARY KEY (`ID`),
  KEY `CountryID` (`CountryID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

INSERT IGNORE INTO `countries` (`ID`, `Name`) VALUES
  (1, 'Canada'),
  (2, 'United States');

INSERT IGNORE INTO `provinces` (`ID`, `Name`, `ShortForm`, `CountryID`) VALUES
  (1, 'Ontario', 'ON', 1),
  (2, 'Quebec', 'QC', 1),
  (3, 'British Columbia', 'BC', 1),
  (4, 'Alberta', 'AB', 1),
  (5, 'Saskatchewan', 'SK', 1),
  (6, 'Manitoba', 'MB', 1),
  (7, 'Newfoundland and Labrador', 'NL', 1),
  (8, 'Nova Scotia', 'NS', 1),
  (9, 'Prince Edward Island', 'PE', 1),
  (10, 'New Brunswick', 'NB', 1),
  (11, 'Alabama', 'AL', 2),
  (12, 'Alaska', 'AK', 2),
  (13, 'Arizona', 'AZ', 2),
  (14, 'Arkansas', 'AR', 2),
  (15, 'California', 'CA', 2),
  (16, 'Colorado', 'CO', 2),
  (17, 'Connecticut', 'CT', 2),
  (18, 'Delaware', 'DE', 2),
  (19, 'District of Columbia', 'DC', 2),
  (20, 'Florida', 'FL', 2),
  (21, 'Georgia', 'GA', 2),
  (22, 'Hawaii', 'HI', 2),
  (23, 'Idaho', 'ID', 2),
  (24, 'Illinois', 'IL', 2),
  (25, 'Indiana', 'IN', 2),
  (26, 'Iowa', 'IA', 2),
  (27, 'Kansas', 'KS', 2),
  (28, 'Kentucky', 'KY', 2),
  (29, 'Louisiana', 'LA', 2),
  (30, 'Maine', 'ME', 2),
  (31, 'Maryland', 'MD', 2),
  (32, 'Massachusetts', 'MA', 2),
  (33, 'Michigan', 'MI', 2),
  (34, 'Minnesota', 'MN', 2),
  (35, 'Mississippi', 'MS', 2),
  (36, 'Missouri', 'MO', 2),
  (37, 'Montana', 'MT', 2),
  (38, 'Nebraska', 'NE', 2),
  (39, 'Nevada', 'NV', 2),
  (40, 'New Hampshire', 'NH', 2),
  (41, 'New Jersey', 'NJ', 2),
  (42, 'New Mexico', 'NM', 2),
  (43, 'New York', 'NY', 2),
  (44, 'North Carolina', 'NC', 2),
  (45, 'North Dakota', 'ND', 2),
  (46, 'Ohio', 'OH', 2),
  (47, 'Oklahoma', 'OK', 2),
  (48, 'Oregon', 'OR', 2),
  (49, 'Pennsylvania', 'PA', 2),
  (50, 'Rhode Island', 'RI', 2),
  (51, 'South Carolina', 'SC', 2),
  (52, 'South Dakota', 'SD', 2),
  (53, 'Tennessee', 'TN', 2),
  (54, 'Texas', 'TX', 2),
  (55, 'Utah', 'UT', 2),
  (56, 'Vermont', 'VT', 2),
  (57, 'Virginia', 'VA', 2),
  (58, 'Washington', 'WA', 2),
  (59, 'West Virginia', 'WV', 2),
  (60, 'Wisconsin', 'WI', 2),
  (61, 'Wyoming', 'WY', 2);

-- The schema version rows: each step of the start-up upgrade writes its version into them.
INSERT INTO `options` (`name`, `value`) SELECT 'version', '' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM `options` WHERE `name` = 'version');
INSERT INTO `options` (`name`, `value`) SELECT 'version3', '' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM `options` WHERE `name` = 'version3');
