-- 2.08.47: owner invoicing flag, deleted headers, vendor accounts per company, building splits, months, custom reports, message recipients
UPDATE tenantinfo set movedin=1 where movedin=2 and moveout is not null;
ALTER TABLE tenanthistory ADD COLUMN IF NOT EXISTS invoice_owner tinyint NOT NULL DEFAULT 1;
CREATE TABLE IF NOT EXISTS deleted_header (
  iD int(11) NOT NULL AUTO_INCREMENT,
  RecordType tinyint NOT NULL DEFAULT 1,
  Address varchar(200) NOT NULL DEFAULT '',
  Memo varchar(255) NOT NULL DEFAULT '',
  ItemNumber varchar(10) DEFAULT '',
  Date date NOT NULL DEFAULT '0000-00-00',
  BuildingID int(11) NOT NULL DEFAULT '0',
  UnitID int(11) NOT NULL DEFAULT '0',
  CompanyID int(11) NOT NULL DEFAULT '0',
  Name varchar(255) NOT NULL DEFAULT '',
  period date NOT NULL DEFAULT '0000-00-00',
  changedby varchar(50) DEFAULT NULL,
  PRIMARY KEY (iD,recordtype)
);
CREATE TABLE IF NOT EXISTS vendor_gl (
  vendorid int NOT NULL DEFAULT 0,
  companyid int NOT NULL DEFAULT 0,
  chartid int NOT NULL DEFAULT 0,
  PRIMARY KEY (vendorid,companyid)
);
REPLACE INTO vendor_gl SELECT v.id,c.companyid,c.id from vendors v,chartofaccounts c where v.accountid=c.id;
CREATE TABLE IF NOT EXISTS building_split (
  id int NOT NULL PRIMARY KEY,
  name varchar(50) NOT NULL DEFAULT '',
  UNIQUE KEY (name)
);
CREATE TABLE IF NOT EXISTS building_split_percentage (
  split_id int NOT NULL,
  buildingid int NOT NULL DEFAULT 0,
  percentage double(5,2),
  UNIQUE KEY (split_id,buildingid)
);
CREATE TABLE IF NOT EXISTS months (
  mdate date PRIMARY KEY
);
REPLACE INTO months (mdate) VALUES
  ('2000-01-01'), ('2000-02-01'), ('2000-03-01'), ('2000-04-01'), ('2000-05-01'), ('2000-06-01'),
  ('2000-07-01'), ('2000-08-01'), ('2000-09-01'), ('2000-10-01'), ('2000-11-01'), ('2000-12-01'),
  ('2001-01-01'), ('2001-02-01'), ('2001-03-01'), ('2001-04-01'), ('2001-05-01'), ('2001-06-01'),
  ('2001-07-01'), ('2001-08-01'), ('2001-09-01'), ('2001-10-01'), ('2001-11-01'), ('2001-12-01'),
  ('2002-01-01'), ('2002-02-01'), ('2002-03-01'), ('2002-04-01'), ('2002-05-01'), ('2002-06-01'),
  ('2002-07-01'), ('2002-08-01'), ('2002-09-01'), ('2002-10-01'), ('2002-11-01'), ('2002-12-01'),
  ('2003-01-01'), ('2003-02-01'), ('2003-03-01'), ('2003-04-01'), ('2003-05-01'), ('2003-06-01'),
  ('2003-07-01'), ('2003-08-01'), ('2003-09-01'), ('2003-10-01'), ('2003-11-01'), ('2003-12-01'),
  ('2004-01-01'), ('2004-02-01'), ('2004-03-01'), ('2004-04-01'), ('2004-05-01'), ('2004-06-01'),
  ('2004-07-01'), ('2004-08-01'), ('2004-09-01'), ('2004-10-01'), ('2004-11-01'), ('2004-12-01'),
  ('2005-01-01'), ('2005-02-01'), ('2005-03-01'), ('2005-04-01'), ('2005-05-01'), ('2005-06-01'),
  ('2005-07-01'), ('2005-08-01'), ('2005-09-01'), ('2005-10-01'), ('2005-11-01'), ('2005-12-01'),
  ('2006-01-01'), ('2006-02-01'), ('2006-03-01'), ('2006-04-01'), ('2006-05-01'), ('2006-06-01'),
  ('2006-07-01'), ('2006-08-01'), ('2006-09-01'), ('2006-10-01'), ('2006-11-01'), ('2006-12-01'),
  ('2007-01-01'), ('2007-02-01'), ('2007-03-01'), ('2007-04-01'), ('2007-05-01'), ('2007-06-01'),
  ('2007-07-01'), ('2007-08-01'), ('2007-09-01'), ('2007-10-01'), ('2007-11-01'), ('2007-12-01'),
  ('2008-01-01'), ('2008-02-01'), ('2008-03-01'), ('2008-04-01'), ('2008-05-01'), ('2008-06-01'),
  ('2008-07-01'), ('2008-08-01'), ('2008-09-01'), ('2008-10-01'), ('2008-11-01'), ('2008-12-01'),
  ('2009-01-01'), ('2009-02-01'), ('2009-03-01'), ('2009-04-01'), ('2009-05-01'), ('2009-06-01'),
  ('2009-07-01'), ('2009-08-01'), ('2009-09-01'), ('2009-10-01'), ('2009-11-01'), ('2009-12-01'),
  ('2010-01-01'), ('2010-02-01'), ('2010-03-01'), ('2010-04-01'), ('2010-05-01'), ('2010-06-01'),
  ('2010-07-01'), ('2010-08-01'), ('2010-09-01'), ('2010-10-01'), ('2010-11-01'), ('2010-12-01'),
  ('2011-01-01'), ('2011-02-01'), ('2011-03-01'), ('2011-04-01'), ('2011-05-01'), ('2011-06-01'),
  ('2011-07-01'), ('2011-08-01'), ('2011-09-01'), ('2011-10-01'), ('2011-11-01'), ('2011-12-01'),
  ('2012-01-01'), ('2012-02-01'), ('2012-03-01'), ('2012-04-01'), ('2012-05-01'), ('2012-06-01'),
  ('2012-07-01'), ('2012-08-01'), ('2012-09-01'), ('2012-10-01'), ('2012-11-01'), ('2012-12-01'),
  ('2013-01-01'), ('2013-02-01'), ('2013-03-01'), ('2013-04-01'), ('2013-05-01'), ('2013-06-01'),
  ('2013-07-01'), ('2013-08-01'), ('2013-09-01'), ('2013-10-01'), ('2013-11-01'), ('2013-12-01'),
  ('2014-01-01'), ('2014-02-01'), ('2014-03-01'), ('2014-04-01'), ('2014-05-01'), ('2014-06-01'),
  ('2014-07-01'), ('2014-08-01'), ('2014-09-01'), ('2014-10-01'), ('2014-11-01'), ('2014-12-01'),
  ('2015-01-01'), ('2015-02-01'), ('2015-03-01'), ('2015-04-01'), ('2015-05-01'), ('2015-06-01'),
  ('2015-07-01'), ('2015-08-01'), ('2015-09-01'), ('2015-10-01'), ('2015-11-01'), ('2015-12-01'),
  ('2016-01-01'), ('2016-02-01'), ('2016-03-01'), ('2016-04-01'), ('2016-05-01'), ('2016-06-01'),
  ('2016-07-01'), ('2016-08-01'), ('2016-09-01'), ('2016-10-01'), ('2016-11-01'), ('2016-12-01'),
  ('2017-01-01'), ('2017-02-01'), ('2017-03-01'), ('2017-04-01'), ('2017-05-01'), ('2017-06-01'),
  ('2017-07-01'), ('2017-08-01'), ('2017-09-01'), ('2017-10-01'), ('2017-11-01'), ('2017-12-01'),
  ('2018-01-01'), ('2018-02-01'), ('2018-03-01'), ('2018-04-01'), ('2018-05-01'), ('2018-06-01'),
  ('2018-07-01'), ('2018-08-01'), ('2018-09-01'), ('2018-10-01'), ('2018-11-01'), ('2018-12-01'),
  ('2019-01-01'), ('2019-02-01'), ('2019-03-01'), ('2019-04-01'), ('2019-05-01'), ('2019-06-01'),
  ('2019-07-01'), ('2019-08-01'), ('2019-09-01'), ('2019-10-01'), ('2019-11-01'), ('2019-12-01');
CREATE TABLE IF NOT EXISTS reports_custom (
  ID int(11) NOT NULL AUTO_INCREMENT,
  Name varchar(50) DEFAULT NULL,
  ReportFile mediumblob,
  xsltfo mediumblob,
  IndividualRecord tinyint(1) DEFAULT '0',
  BuildingType tinyint(1) DEFAULT '0',
  lastupdate datetime NOT NULL,
  file_name varchar(100) NOT NULL DEFAULT '',
  PRIMARY KEY (ID),
  UNIQUE KEY report_name_type (Name,IndividualRecord)
);
DELIMITER //
CREATE OR REPLACE FUNCTION formatphonenumber(PhoneNumber VARCHAR(60)) RETURNS varchar(60)
  DETERMINISTIC NO SQL SQL SECURITY INVOKER
BEGIN
  DECLARE digits VARCHAR(60) DEFAULT '';
  DECLARE i INT DEFAULT 1;
  DECLARE c CHAR(1);
  IF PhoneNumber IS NULL THEN
    RETURN NULL;
  END IF;
  WHILE i <= CHAR_LENGTH(PhoneNumber) DO
    SET c = SUBSTRING(PhoneNumber, i, 1);
    IF c REGEXP '^[0-9]$' THEN
      SET digits = CONCAT(digits, c);
    END IF;
    SET i = i + 1;
  END WHILE;
  IF LEFT(digits, 1) = '1' AND CHAR_LENGTH(digits) > 10 THEN
    SET digits = SUBSTRING(digits, 2);
  END IF;
  RETURN CONCAT('(', SUBSTRING(digits, 1, 3), ') ', SUBSTRING(digits, 4, 3), '-', SUBSTRING(digits, 7, 4));
END//
DELIMITER ;
CREATE TABLE IF NOT EXISTS sent_users (
  username varchar(50) NOT NULL,
  user_to varchar(50) NOT NULL,
  PRIMARY KEY (username,user_to)
);
DELIMITER //
CREATE OR REPLACE TRIGGER messages_sent AFTER INSERT ON messages FOR EACH ROW
BEGIN
  -- A message without sender or recipient has no pair to remember.
  IF NEW.user_from IS NOT NULL AND NEW.username IS NOT NULL THEN
    REPLACE INTO sent_users (username, user_to) VALUES (NEW.user_from, NEW.username);
  END IF;
END//
DELIMITER ;
ALTER TABLE tenantinfo MODIFY COLUMN IF EXISTS movedin tinyint NOT NULL DEFAULT 0;
ALTER TABLE futureitems_generalledger CHANGE COLUMN IF EXISTS ledger_id journal_id int(11) NOT NULL DEFAULT '0';
