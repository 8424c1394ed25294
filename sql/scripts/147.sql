-- 2.08.66: vacation hours, owner invoicing flags, cheque names, pending-line links and inventories
ALTER TABLE payroll_entry_pay_codes ADD COLUMN IF NOT EXISTS vacation_hours_used double(7,2) NOT NULL DEFAULT 0;
update payroll_entry_pay_codes SET vacation_hours_used=0;
ALTER TABLE expenseentry ADD COLUMN IF NOT EXISTS invoice_owner tinyint not null default 1;
ALTER TABLE extraexpenseentry ADD COLUMN IF NOT EXISTS invoice_owner tinyint not null default 1;
UPDATE tenanthistory t,expenseentry e set e.invoice_owner=t.invoice_owner where e.recordtype=10 and e.recordid=t.id;
update codes set credit_type=39,debit_type=3 WHERE id=5;
ALTER TABLE vendors ADD COLUMN IF NOT EXISTS cheque_name varchar(255) NOT NULL default '';
update vendors set cheque_name=name where cheque_name='';
ALTER TABLE expenseentry ADD COLUMN IF NOT EXISTS extraexpenseentry_id int not null default 0;
ALTER TABLE extraexpenseentry ADD COLUMN IF NOT EXISTS extraexpenseentry_id int not null default 0;
UPDATE expenseentry set extraexpenseentry_id = itemid where itemid != 0;
update expenseentry set itemid=0;
CREATE TABLE IF NOT EXISTS inventories (
  id int not null AUTO_INCREMENT PRIMARY KEY,
  name varchar(255) NOT NULL DEFAULT '',
  company_id int not null default 0,
  chartid int not null default 0,
  quantity double(7,2) NOT NULL DEFAULT 1,
  unit_price double(10,2) NOT NULL DEFAULT 0
);
ALTER TABLE inventories ADD COLUMN IF NOT EXISTS taxable tinyint not null default 0;
ALTER TABLE inventories ADD UNIQUE KEY IF NOT EXISTS name (name(50));
ALTER TABLE deleted_expenseentry ADD COLUMN IF NOT EXISTS invoice_owner tinyint not null default 1;
ALTER TABLE deleted_expenseentry ADD COLUMN IF NOT EXISTS extraexpenseentry_id int not null default 0;
UPDATE chargetenant t,chargelist l set t.tax_amount=l.tax_amount, t.include_other=l.include_other,t.credit_id=l.credit_id,t.debit_id=l.debit_id,t.prov_tax=l.prov_tax,t.exclude_from_prov=l.exclude_from_prov,t.name=l.name where t.chargeid=l.id and t.name!=l.name;
