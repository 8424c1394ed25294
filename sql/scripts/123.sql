-- 2.08.15: taxable benefits, pay period end, owner fees per property, longer names
ALTER TABLE payroll_entry ADD COLUMN IF NOT EXISTS tax_benefits double(7,2) NOT NULL DEFAULT 0;
ALTER TABLE employees ADD COLUMN IF NOT EXISTS tax_benefits double(7,2) NOT NULL DEFAULT 0;
ALTER TABLE payroll_entry ADD COLUMN IF NOT EXISTS end_date date NOT NULL DEFAULT '0000-00-00';
ALTER TABLE owner_building ADD COLUMN IF NOT EXISTS fee_percent double(7,4) NOT NULL DEFAULT 0;
ALTER TABLE owner_building ADD COLUMN IF NOT EXISTS fee_fixed double(6,2) NOT NULL DEFAULT 0;
UPDATE owners,owner_building set fee_percent=owners.percent,fee_fixed=fix_fee where owners.id=owner_id;
ALTER TABLE people MODIFY COLUMN IF EXISTS LastName varchar(255) NOT NULL DEFAULT '';
ALTER TABLE people MODIFY COLUMN IF EXISTS FirstName varchar(255) NOT NULL DEFAULT '';
ALTER TABLE codes MODIFY COLUMN IF EXISTS Name varchar(255) NOT NULL DEFAULT '';
UPDATE codes set deposit=0 where id in (10,11);
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS use_default_manager tinyint NOT NULL DEFAULT 0;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS use_default_defaults tinyint NOT NULL DEFAULT 0;
