-- 2.08.62: payroll scheduling tables, auto-numbered ids, NSF accounts and voided payment dates
ALTER TABLE options ADD UNIQUE KEY IF NOT EXISTS all_items (name,value(20),user);
SELECT max(id) into @id from employees;
UPDATE employees set id=@id+1 where id=0;
ALTER TABLE employees MODIFY COLUMN IF EXISTS id int not null auto_increment;
ALTER TABLE employees MODIFY COLUMN IF EXISTS salary double(10,2) not null;
ALTER TABLE employees MODIFY COLUMN IF EXISTS reg_hours double(10,2) not null;
ALTER TABLE employees MODIFY COLUMN IF EXISTS reg_rate double(10,2) not null;
ALTER TABLE employees MODIFY COLUMN IF EXISTS overtime_hours double(10,2) NOT NULL;
ALTER TABLE employees MODIFY COLUMN IF EXISTS overtime_rate double(10,2) not null;
ALTER TABLE employees MODIFY COLUMN IF EXISTS prov_code tinyint not null default 1;
ALTER TABLE employees MODIFY COLUMN IF EXISTS fed_code tinyint not null default 1;
ALTER TABLE employees MODIFY COLUMN IF EXISTS mbon double(10,2) not null;
ALTER TABLE employees MODIFY COLUMN IF EXISTS prescribed double(10,2) not null;
ALTER TABLE employees MODIFY COLUMN IF EXISTS lab_fed double(10,2) not null;
ALTER TABLE employees MODIFY COLUMN IF EXISTS lab_prov double(10,2) NOT NULL;
ALTER TABLE employees MODIFY COLUMN IF EXISTS add_tax double(10,2) NOT NULL;
ALTER TABLE employees MODIFY COLUMN IF EXISTS fed_medical double(10,2) NOT NULL;
ALTER TABLE employees MODIFY COLUMN IF EXISTS alimony_garnish double(10,2) NOT NULL;
ALTER TABLE employees MODIFY COLUMN IF EXISTS rrsp double(10,2) NOT NULL;
ALTER TABLE employees MODIFY COLUMN IF EXISTS union_dues double(10,2) NOT NULL;
ALTER TABLE employees MODIFY COLUMN IF EXISTS tax_benefits double(10,2) NOT NULL;
ALTER TABLE employees MODIFY COLUMN IF EXISTS salary2 double(10,2) NOT NULL;
ALTER TABLE employees MODIFY COLUMN IF EXISTS salary3 double(10,2) NOT NULL;
ALTER TABLE employees MODIFY COLUMN IF EXISTS salary4 double(10,2) NOT NULL;
ALTER TABLE employees MODIFY COLUMN IF EXISTS deduction1 double(10,2) NOT NULL;
ALTER TABLE employees MODIFY COLUMN IF EXISTS deduction2 double(10,2) NOT NULL;
ALTER TABLE employees MODIFY COLUMN IF EXISTS deduction3 double(10,2) NOT NULL;
ALTER TABLE employees MODIFY COLUMN IF EXISTS deduction4 double(10,2) NOT NULL;
ALTER TABLE employees MODIFY COLUMN IF EXISTS deduction5 double(10,2) NOT NULL;
ALTER TABLE employees MODIFY COLUMN IF EXISTS childcare double(10,2) NOT NULL;
ALTER TABLE employees MODIFY COLUMN IF EXISTS ei_ytd double(10,2) NOT NULL;
ALTER TABLE employees MODIFY COLUMN IF EXISTS cpp_ytd double(10,2) NOT NULL;
ALTER TABLE employees MODIFY COLUMN IF EXISTS ei_exempt tinyint not null;
ALTER TABLE payroll_entry MODIFY COLUMN IF EXISTS id int not null auto_increment;
ALTER TABLE buildings MODIFY COLUMN IF EXISTS InDatabase tinyint not null default 1;
CREATE TABLE IF NOT EXISTS departments_job_tasks (
  job_task_id int not null,
  department_id int not null,
  primary key(job_task_id,department_id)
);
CREATE TABLE IF NOT EXISTS buildings_job_tasks (
  job_task_id int not null,
  building_id int not null,
  primary key(job_task_id,building_id)
);
CREATE TABLE IF NOT EXISTS job_tasks (
  id int not null auto_increment primary key,
  name varchar(255)
);
ALTER TABLE companies ADD COLUMN IF NOT EXISTS nsf int not null default 0;
UPDATE companies set nsf=other_income where nsf = 0;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS nsfid int not null default 0;
UPDATE buildings set nsfid=otherincomeid where nsfid=0;
update codes set debit_type=39 WHERE id=5;
ALTER TABLE people ADD COLUMN IF NOT EXISTS recordtype int not null default 0;
ALTER TABLE people ADD COLUMN IF NOT EXISTS recordid int not null default 0;
ALTER TABLE people MODIFY COLUMN IF EXISTS id int not null auto_increment;
CREATE TABLE IF NOT EXISTS employee_certificates (
  id int not null auto_increment primary key,
  type varchar(255) not null,
  recordid int not null,
  title varchar(255) not null,
  certified date
);
ALTER TABLE expenseentry MODIFY COLUMN IF EXISTS id int not null auto_increment;
ALTER TABLE vendors MODIFY COLUMN IF EXISTS id int not null auto_increment;
ALTER TABLE vendors MODIFY COLUMN IF EXISTS name varchar(255) not null default '';
ALTER TABLE invoices MODIFY COLUMN IF EXISTS id int not null auto_increment;
ALTER TABLE vendors MODIFY COLUMN IF EXISTS id int not null auto_increment;
ALTER TABLE direct_banking ADD COLUMN IF NOT EXISTS company_id int not null default 0;
CREATE TABLE IF NOT EXISTS payroll_frequencies (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `name` varchar(255) NOT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB;
CREATE TABLE IF NOT EXISTS employee_supervisors (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `employee_id` int(11) NOT NULL,
  `department_id` int(11) NOT NULL,
  `supervisor_id` int(11) NOT NULL,
  `name` varchar(255) NOT NULL,
  PRIMARY KEY (`id`)
);
CREATE TABLE IF NOT EXISTS departments (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `name` varchar(255) NOT NULL,
  `location` varchar(255) NOT NULL DEFAULT '',
  `task` varchar(255) NOT NULL DEFAULT '',
  `department_location_id` int(11) DEFAULT NULL,
  PRIMARY KEY (`id`)
);
CREATE TABLE IF NOT EXISTS payroll_jobs (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `name` varchar(255) NOT NULL,
  `description` varchar(255) NOT NULL,
  `cycleLength` tinyint(4) NOT NULL,
  `numPositions` tinyint(4) NOT NULL,
  `department_id` int(11) NOT NULL,
  `isActive` int(11) NOT NULL DEFAULT '0',
  `startDate` date NOT NULL,
  `building_id` int(11) DEFAULT NULL,
  PRIMARY KEY (`id`)
);
CREATE TABLE IF NOT EXISTS schedulers (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `event_type_id` int(11) NOT NULL,
  `title` varchar(255) COLLATE utf8_unicode_ci NOT NULL,
  `details` text COLLATE utf8_unicode_ci NOT NULL,
  `start` time NOT NULL,
  `startOffset` tinyint(4) NOT NULL,
  `endOffset` tinyint(4) NOT NULL,
  `end` time NOT NULL,
  `active` tinyint(1) NOT NULL DEFAULT '1',
  `created` date DEFAULT NULL,
  `modified` date DEFAULT NULL,
  `job_id` int(11) NOT NULL,
  `department_id` int(11) NOT NULL,
  `time_code_id` int(11) NOT NULL,
  `job_task_id` int(11) NOT NULL,
  `building_id` int(11) NOT NULL,
  PRIMARY KEY (`id`)
);
CREATE TABLE IF NOT EXISTS time_codes (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `name` varchar(255) NOT NULL,
  `startTime` time NOT NULL,
  `endTime` time NOT NULL,
  `pay_code_id` int(11) NOT NULL,
  PRIMARY KEY (`id`)
);
CREATE TABLE IF NOT EXISTS pay_codes (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `name` varchar(255) NOT NULL,
  `chart_id` int(11) NOT NULL DEFAULT '0',
  PRIMARY KEY (`id`)
);
CREATE TABLE IF NOT EXISTS employees_pay_codes (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `employee_id` int(11) NOT NULL,
  `pay_code_id` int(11) NOT NULL,
  `payAmount` double(7,2) NOT NULL DEFAULT '0.00',
  `overtimeAmount` double(7,2) NOT NULL DEFAULT '0.00',
  PRIMARY KEY (`id`),
  KEY `employee_id` (`employee_id`,`pay_code_id`)
);
CREATE TABLE IF NOT EXISTS payroll_entry_pay_codes (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `pay_code_id` int(11) NOT NULL,
  `payroll_entry_id` int(11) NOT NULL,
  `hours` double(9,2) NOT NULL,
  `rate` double(9,2) NOT NULL,
  `is_overtime` tinyint(4) NOT NULL DEFAULT '0',
  PRIMARY KEY (`id`)
);
ALTER TABLE payroll_entry_pay_codes ADD COLUMN IF NOT EXISTS is_overtime tinyint not null default 0;
CREATE TABLE IF NOT EXISTS employees_work_logs (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `employee_id` int(11) NOT NULL,
  `time_code_id` int(11) NOT NULL,
  `scanTime` datetime DEFAULT NULL,
  `log_event_id` int(11) NOT NULL,
  `employees_shift_id` int(11) DEFAULT NULL,
  PRIMARY KEY (`id`)
);
CREATE TABLE IF NOT EXISTS log_events (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `name` varchar(255) NOT NULL,
  PRIMARY KEY (`id`)
);
CREATE TABLE IF NOT EXISTS employees_shifts (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `employee_id` int(11) NOT NULL,
  `scheduler_id` int(11) NOT NULL,
  `shiftTime` datetime NOT NULL,
  `status` int(11) NOT NULL,
  `checkIn` datetime DEFAULT NULL,
  `checkOut` datetime DEFAULT NULL,
  PRIMARY KEY (`id`)
);
CREATE TABLE IF NOT EXISTS job_tasks (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `name` varchar(255) DEFAULT NULL,
  PRIMARY KEY (`id`)
);
CREATE TABLE IF NOT EXISTS employees_jobs (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `employee_id` int(11) NOT NULL,
  `job_id` int(11) NOT NULL,
  PRIMARY KEY (`id`)
);
CREATE TABLE IF NOT EXISTS departments_buildings (
  `department_id` int(11) NOT NULL DEFAULT '0',
  `building_id` int(11) NOT NULL DEFAULT '0',
  PRIMARY KEY (`building_id`,`department_id`)
);
CREATE TABLE IF NOT EXISTS employee_exts (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `badge` varchar(255) DEFAULT NULL,
  `picture` longblob NOT NULL,
  `username` varchar(64) NOT NULL,
  `employee_id` int(11) NOT NULL DEFAULT '0',
  PRIMARY KEY (`id`),
  UNIQUE KEY `badge_id` (`badge`)
);
CREATE TABLE IF NOT EXISTS employee_certificates (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `type` varchar(255) NOT NULL,
  `recordid` int(11) NOT NULL,
  `title` varchar(255) NOT NULL,
  `certified` date DEFAULT NULL,
  PRIMARY KEY (`id`)
);
ALTER TABLE companies MODIFY COLUMN IF EXISTS id int not null auto_increment;
ALTER TABLE companies MODIFY COLUMN IF EXISTS name varchar(255) NOT NULL DEFAULT '';
ALTER TABLE buildings MODIFY COLUMN IF EXISTS id int not null auto_increment;
ALTER TABLE buildings MODIFY COLUMN IF EXISTS name varchar(255) NOT NULL DEFAULT '';
REPLACE INTO labels (recordtype, label, recordid, field_type) VALUES
  (8, 'Phone', 0, 0),
  (8, 'Phone 2', 1, 0),
  (8, 'Phone 3', 2, 0),
  (8, 'Fax', 3, 0);
ALTER TABLE tenantinfo MODIFY COLUMN IF EXISTS discountrent double(10,9) not null default 0;
ALTER TABLE payments MODIFY COLUMN IF EXISTS id int not null auto_increment;
ALTER TABLE tenanthistory CHANGE COLUMN IF EXISTS `Amount` `Amount` decimal(9,2) NOT NULL;
ALTER TABLE purchaseorders MODIFY COLUMN IF EXISTS shipto varchar(1000) NOT NULL DEFAULT '';
ALTER TABLE purchaseorders MODIFY COLUMN IF EXISTS address varchar(1000) NOT NULL DEFAULT '';
ALTER TABLE payments ADD COLUMN IF NOT EXISTS void_date date;
update payments set void_Date=date where voided=1 and void_date is null;
-- The installer table lives in the hosted service's settings database; other servers have no such database.
DELIMITER //
BEGIN NOT ATOMIC
  IF EXISTS (SELECT 1 FROM information_schema.tables
             WHERE table_schema = 'global_settings' AND table_name = 'exe_file_table') THEN
    CREATE OR REPLACE VIEW exe_file_table AS SELECT * from global_settings.exe_file_table;
  END IF;
END//
DELIMITER ;
