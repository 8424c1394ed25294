-- 2.08.26: extra legal form fields, work order log, charge accounts and paid sales
DROP TABLE IF EXISTS legalform_fields;
CREATE TABLE IF NOT EXISTS legalform_fields (
  form varchar(20) NOT NULL,
  province int(11) NOT NULL,
  pdf_field_name varchar(255) NOT NULL,
  field_type varchar(36) NOT NULL,
  field_extra mediumtext NOT NULL,
  label varchar(255) NOT NULL,
  pos tinyint NOT NULL DEFAULT 0,
  UNIQUE KEY form (form,province,pdf_field_name)
);
CREATE TABLE IF NOT EXISTS workorder_log (
  id int(11) NOT NULL AUTO_INCREMENT,
  added timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  entry mediumtext,
  username varchar(255) DEFAULT NULL,
  todoid int(11) NOT NULL,
  PRIMARY KEY (id)
);
UPDATE chargetenant t,chargelist l set t.debit_id=l.debit_id, t.credit_id=l.credit_id where t.chargeid=l.id;
ALTER TABLE sales ADD COLUMN IF NOT EXISTS paid tinyint NOT NULL DEFAULT 0;
ALTER TABLE sales ADD COLUMN IF NOT EXISTS period date NOT NULL DEFAULT 0;
UPDATE sales set period=concat(year(date), '-', month(date), '-01');
