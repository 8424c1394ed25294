-- 2.08.42: tax types, employee splits, vacation pay, statutory holidays, recurring journal entries
ALTER TABLE owner_building ADD COLUMN IF NOT EXISTS fee_min double(7,2) NOT NULL DEFAULT 0;
CREATE TABLE IF NOT EXISTS expenseentry_tax (
  id int(11) NOT NULL DEFAULT '0',
  recordid int(11) DEFAULT NULL,
  recordtype int(11) DEFAULT NULL,
  total_amount double(11,2) DEFAULT NULL,
  tax_id int(11) DEFAULT NULL,
  tax_amount double(11,2) DEFAULT NULL
);
CREATE TABLE IF NOT EXISTS tax_types (
  id int(11) NOT NULL AUTO_INCREMENT,
  name varchar(255) DEFAULT NULL,
  province int(11) DEFAULT NULL,
  order_id tinyint(4) DEFAULT NULL,
  percent double(6,4) DEFAULT NULL,
  chartid int(11) DEFAULT NULL,
  PRIMARY KEY (id)
);
DELETE FROM tax_types;
INSERT INTO tax_types (id,name,province,order_id,percent,chartid) VALUES
  (1,'GST',1,1,5.0000,21),
  (2,'PST',1,2,8.0000,0),
  (3,'GST/PST',1,3,0.0000,NULL),
  (4,'GST',4,1,5.0000,21),
  (5,'GST',3,1,5.0000,21),
  (6,'PST',3,2,7.0000,0),
  (7,'GST/PST',3,3,0.0000,0),
  (8,'GST',6,1,5.0000,21),
  (9,'PST',6,2,7.0000,0),
  (10,'GST/PST',6,3,0.0000,0),
  (11,'HST',10,1,13.0000,21),
  (12,'HST',7,1,13.0000,21),
  (13,'HST',8,1,13.0000,21),
  (14,'GST',9,1,5.0000,21),
  (15,'PST',9,2,10.0000,0),
  (16,'GST/PST',9,3,0.5000,0),
  (17,'GST',5,1,5.0000,21),
  (18,'PST',5,2,5.0000,0),
  (19,'GST/PST',5,3,0.0000,0),
  (20,'GST',2,1,5.0000,21),
  (21,'PST',2,2,7.5000,0),
  (22,'GST/PST',2,3,0.3750,0);
CREATE TABLE IF NOT EXISTS tax_types_group (
  tax_id int(11) NOT NULL DEFAULT '0',
  tax_sub_id int(11) DEFAULT NULL,
  KEY tax_id (tax_id)
);
DELETE FROM tax_types_group;
INSERT INTO tax_types_group (tax_id,tax_sub_id) VALUES
  (3,1),
  (3,2),
  (7,5),
  (7,6),
  (10,8),
  (10,9),
  (16,14),
  (16,15),
  (19,17),
  (19,18),
  (22,20),
  (22,21);
CREATE TABLE IF NOT EXISTS employee_building_split (
  employee_id int(11) NOT NULL DEFAULT '0',
  buildingid int(11) NOT NULL DEFAULT '0',
  percent double(5,2) DEFAULT NULL,
  UNIQUE KEY buildingid (buildingid,employee_id),
  KEY id (employee_id)
);
ALTER TABLE employees ADD COLUMN IF NOT EXISTS vacation_hours double(7,2) NOT NULL DEFAULT 0;
ALTER TABLE employees ADD COLUMN IF NOT EXISTS vacation_pay double(10,2) NOT NULL DEFAULT 0;
ALTER TABLE payroll_entry ADD COLUMN IF NOT EXISTS vacation_hours double(7,2) NOT NULL DEFAULT 0;
ALTER TABLE payroll_entry ADD COLUMN IF NOT EXISTS vacation_pay double(10,2) NOT NULL DEFAULT 0;
CREATE TABLE IF NOT EXISTS statutory_holidays (
  province int(11) NOT NULL,
  stat_date date NOT NULL,
  holiday_name varchar(255) NOT NULL,
  UNIQUE KEY province (province,stat_date)
);
TRUNCATE statutory_holidays;
INSERT INTO statutory_holidays (province, stat_date, holiday_name) VALUES
  (4, '2009-01-01', 'New Year''s Day'),
  (3, '2009-01-01', 'New Year''s Day'),
  (5, '2009-01-01', 'New Year''s Day'),
  (1, '2009-01-01', 'New Year''s Day'),
  (2, '2009-01-01', 'New Year''s Day'),
  (6, '2009-01-01', 'New Year''s Day'),
  (10, '2009-01-01', 'New Year''s Day'),
  (7, '2009-01-01', 'New Year''s Day'),
  (9, '2009-01-01', 'New Year''s Day'),
  (8, '2009-01-01', 'New Year''s Day'),
  (4, DATE_SUB(EasterDay(2009), INTERVAL 2 DAY), 'Easter Friday'),
  (3, DATE_SUB(EasterDay(2009), INTERVAL 2 DAY), 'Easter Friday'),
  (5, DATE_SUB(EasterDay(2009), INTERVAL 2 DAY), 'Easter Friday'),
  (1, DATE_SUB(EasterDay(2009), INTERVAL 2 DAY), 'Easter Friday'),
  (2, DATE_SUB(EasterDay(2009), INTERVAL 2 DAY), 'Easter Friday'),
  (6, DATE_SUB(EasterDay(2009), INTERVAL 2 DAY), 'Easter Friday'),
  (10, DATE_SUB(EasterDay(2009), INTERVAL 2 DAY), 'Easter Friday'),
  (7, DATE_SUB(EasterDay(2009), INTERVAL 2 DAY), 'Easter Friday'),
  (9, DATE_SUB(EasterDay(2009), INTERVAL 2 DAY), 'Easter Friday'),
  (8, DATE_SUB(EasterDay(2009), INTERVAL 2 DAY), 'Easter Friday'),
  (4, GetWeekdayDate(3, 2, '2009-05-01'), 'Victoria Day'),
  (3, GetWeekdayDate(3, 2, '2009-05-01'), 'Victoria Day'),
  (5, GetWeekdayDate(3, 2, '2009-05-01'), 'Victoria Day'),
  (1, GetWeekdayDate(3, 2, '2009-05-01'), 'Victoria Day'),
  (2, GetWeekdayDate(3, 2, '2009-05-01'), 'Victoria Day'),
  (6, GetWeekdayDate(3, 2, '2009-05-01'), 'Victoria Day'),
  (4, GetWeekdayDate(1, 2, '2009-07-01'), 'Canada Day'),
  (3, GetWeekdayDate(1, 2, '2009-07-01'), 'Canada Day'),
  (5, GetWeekdayDate(1, 2, '2009-07-01'), 'Canada Day'),
  (1, GetWeekdayDate(1, 2, '2009-07-01'), 'Canada Day'),
  (2, GetWeekdayDate(1, 2, '2009-07-01'), 'Canada Day'),
  (6, GetWeekdayDate(1, 2, '2009-07-01'), 'Canada Day'),
  (10, GetWeekdayDate(1, 2, '2009-07-01'), 'Canada Day'),
  (7, GetWeekdayDate(1, 2, '2009-07-01'), 'Canada Day'),
  (9, GetWeekdayDate(1, 2, '2009-07-01'), 'Canada Day'),
  (8, GetWeekdayDate(1, 2, '2009-07-01'), 'Canada Day'),
  (4, GetWeekdayDate(2, 2, '2009-09-01'), 'Labour Day'),
  (3, GetWeekdayDate(2, 2, '2009-09-01'), 'Labour Day'),
  (5, GetWeekdayDate(2, 2, '2009-09-01'), 'Labour Day'),
  (1, GetWeekdayDate(2, 2, '2009-09-01'), 'Labour Day'),
  (2, GetWeekdayDate(2, 2, '2009-09-01'), 'Labour Day'),
  (6, GetWeekdayDate(2, 2, '2009-09-01'), 'Labour Day'),
  (10, GetWeekdayDate(2, 2, '2009-09-01'), 'Labour Day'),
  (7, GetWeekdayDate(2, 2, '2009-09-01'), 'Labour Day'),
  (9, GetWeekdayDate(2, 2, '2009-09-01'), 'Labour Day'),
  (8, GetWeekdayDate(2, 2, '2009-09-01'), 'Labour Day'),
  (4, '2009-12-25', 'Christmas Day'),
  (3, '2009-12-25', 'Christmas Day'),
  (5, '2009-12-25', 'Christmas Day'),
  (1, '2009-12-25', 'Christmas Day'),
  (2, '2009-12-25', 'Christmas Day'),
  (6, '2009-12-25', 'Christmas Day'),
  (10, '2009-12-25', 'Christmas Day'),
  (7, '2009-12-25', 'Christmas Day'),
  (9, '2009-12-25', 'Christmas Day'),
  (8, '2009-12-25', 'Christmas Day'),
  (4, GetWeekdayDate(3, 2, '2009-10-01'), 'Thanksgiving Day'),
  (3, GetWeekdayDate(3, 2, '2009-10-01'), 'Thanksgiving Day'),
  (5, GetWeekdayDate(3, 2, '2009-10-01'), 'Thanksgiving Day'),
  (1, GetWeekdayDate(3, 2, '2009-10-01'), 'Thanksgiving Day'),
  (2, GetWeekdayDate(3, 2, '2009-10-01'), 'Thanksgiving Day'),
  (6, GetWeekdayDate(3, 2, '2009-10-01'), 'Thanksgiving Day'),
  (4, '2009-11-11', 'Remembrance Day'),
  (3, '2009-11-11', 'Remembrance Day'),
  (5, '2009-11-11', 'Remembrance Day'),
  (1, '2009-11-11', 'Remembrance Day'),
  (10, '2009-11-11', 'Remembrance Day'),
  (7, '2009-11-11', 'Remembrance Day'),
  (9, '2009-11-11', 'Remembrance Day'),
  (8, '2009-11-11', 'Remembrance Day'),
  (4, GetWeekdayDate(3, 2, '2009-02-01'), 'Family Day'),
  (5, GetWeekdayDate(3, 2, '2009-02-01'), 'Family Day'),
  (3, GetWeekdayDate(1, 2, '2009-08-01'), 'Civic Holiday'),
  (5, GetWeekdayDate(1, 2, '2009-08-01'), 'Civic Holiday'),
  (1, GetWeekdayDate(1, 2, '2009-08-01'), 'Civic Holiday'),
  (10, GetWeekdayDate(1, 2, '2009-08-01'), 'Civic Holiday'),
  (1, '2009-12-26', 'Boxing Day'),
  (2, '2009-6-24', 'St. John the Batist Day'),
  (6, GetWeekdayDate(3, 2, '2009-02-01'), 'Louis Riel Day');
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS commercial_rent_income int NOT NULL DEFAULT 0;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS commercial_rent_income int NOT NULL DEFAULT 0;
UPDATE buildings set commercial_rent_income = rentincomeid WHERE commercial_rent_income=0;
UPDATE companies SET commercial_rent_income=rent_income WHERE commercial_rent_income=0;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS vacancy_loss int NOT NULL DEFAULT 0;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS vacancylossid int NOT NULL DEFAULT 0;
ALTER TABLE recon_save ADD COLUMN IF NOT EXISTS expenseid int NOT NULL DEFAULT 0;
ALTER TABLE employees ADD COLUMN IF NOT EXISTS vacation_hours double(7,2) NOT NULL DEFAULT 0;
ALTER TABLE payroll_entry ADD COLUMN IF NOT EXISTS vacation_hours double(7,2) NOT NULL DEFAULT 0;
ALTER TABLE employees ADD COLUMN IF NOT EXISTS vacation_pay double(7,2) NOT NULL DEFAULT 0;
ALTER TABLE payroll_entry ADD COLUMN IF NOT EXISTS vacation_pay double(7,2) NOT NULL DEFAULT 0;
CREATE TABLE IF NOT EXISTS generalledger_recur LIKE generalledger;
CREATE TABLE IF NOT EXISTS futureitems_payment (
  payment_id int(11) NOT NULL DEFAULT '0',
  future_id int(11) NOT NULL DEFAULT '0',
  UNIQUE KEY future_id (future_id),
  UNIQUE KEY payment_id (payment_id)
);
CREATE TABLE IF NOT EXISTS futureitems_generalledger (
  journal_id int(11) NOT NULL DEFAULT '0',
  future_id int(11) NOT NULL DEFAULT '0',
  UNIQUE KEY future_id (future_id),
  UNIQUE KEY journal_id (journal_id)
);
CREATE TABLE IF NOT EXISTS items_paid (
  charge_id int(11) NOT NULL,
  paid_id int(11) NOT NULL,
  amount double(10,2) NOT NULL,
  buildingid int(11) NOT NULL DEFAULT '0',
  KEY charge_id (charge_id),
  KEY paid_id (paid_id),
  KEY buildingid (buildingid)
);
ALTER TABLE tenanthistory ADD COLUMN IF NOT EXISTS amount_owing double(8,2) DEFAULT NULL;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS vacancy_loss INT NOT NULL DEFAULT 0;
