-- 2.08.50: reconciliation adjustments, tenant invoices, payroll exemptions and owner status
ALTER TABLE recon_save ADD COLUMN IF NOT EXISTS recon_date DATE DEFAULT NULL;
CREATE TABLE IF NOT EXISTS recon_adj (
  companyid int not null,
  chartid int not null,
  recon_date DATE not null,
  service double(7,2) not null,
  service_id int not null,
  interest double(7,2) not null,
  interest_id int not null,
  err double(7,2) not null,
  err_id int not null
);
ALTER TABLE recon_adj ADD UNIQUE KEY IF NOT EXISTS companyid (companyid,chartid,recon_date);
ALTER TABLE buildings CHANGE COLUMN IF EXISTS OwnerName OwnerName varchar(100) NOT NULL default '';
ALTER TABLE tenantinfo ADD COLUMN IF NOT EXISTS default_password varchar(50) DEFAULT NULL;
CREATE TABLE IF NOT EXISTS tenant_invoices (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `name` varchar(100) DEFAULT NULL,
  `address` mediumtext,
  `tax_amount` double(7,4) DEFAULT NULL,
  `companyid` int(11) DEFAULT NULL,
  `date` date DEFAULT NULL,
  `tenantid` int(11) DEFAULT NULL,
  `itemnumber` varchar(20) DEFAULT NULL,
  PRIMARY KEY (`id`)
);
CREATE TABLE IF NOT EXISTS tenant_invoice_items (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `recordid` int(11) DEFAULT NULL,
  `amount` double(12,2) DEFAULT NULL,
  `description` varchar(255) DEFAULT NULL,
  `date` date DEFAULT NULL,
  `recordid2` int(11) DEFAULT NULL,
  PRIMARY KEY (`id`)
);
ALTER TABLE companies ADD COLUMN IF NOT EXISTS business_number varchar(255) NOT NULL DEFAULT '';
ALTER TABLE payroll_entry ADD COLUMN IF NOT EXISTS salary2_exempt tinyint not null default 0;
ALTER TABLE payroll_entry ADD COLUMN IF NOT EXISTS salary3_exempt tinyint not null default 0;
ALTER TABLE payroll_entry ADD COLUMN IF NOT EXISTS salary4_exempt tinyint not null default 0;
ALTER TABLE employees ADD COLUMN IF NOT EXISTS salary2_exempt tinyint not null default 0;
ALTER TABLE employees ADD COLUMN IF NOT EXISTS salary3_exempt tinyint not null default 0;
ALTER TABLE employees ADD COLUMN IF NOT EXISTS salary4_exempt tinyint not null default 0;
ALTER TABLE tenant_invoices ADD COLUMN IF NOT EXISTS due_date date DEFAULT NULL;
ALTER TABLE tenantinfo ADD COLUMN IF NOT EXISTS print_invoice tinyint not null default 1;
UPDATE tax_types set chartid=8;
UPDATE tax_types set chartid=9,percent=8.925 WHERE name='QST';
UPDATE tax_types set percent=0 where name='GST/QST';
ALTER TABLE owners ADD COLUMN IF NOT EXISTS isactive tinyint NOT NULL DEFAULT 1;
ALTER TABLE tenant_unit ADD COLUMN IF NOT EXISTS id int NOT NULL AUTO_INCREMENT PRIMARY KEY;
