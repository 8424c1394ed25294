-- 2.08.49: deleted-entry archive, payroll labels, provincial tax flags and tax type order
DROP TABLE IF EXISTS deleted_expenseentry;
ALTER TABLE expenseentry ADD COLUMN IF NOT EXISTS lastchange timestamp;
CREATE TABLE IF NOT EXISTS deleted_expenseentry LIKE expenseentry;
REPLACE INTO labels (recordtype, recordid, label) VALUES
  (6, 0, 'Salary 2'),
  (6, 1, 'Salary 3'),
  (6, 2, 'Salary 4'),
  (6, 3, 'Deduction 1'),
  (6, 4, 'Deduction 2'),
  (6, 5, 'Deduction 3'),
  (6, 6, 'Deduction 4'),
  (6, 7, 'Deduction 5');
ALTER TABLE chargelist ADD COLUMN IF NOT EXISTS prov_tax tinyint not null default 0;
ALTER TABLE chargetenant ADD COLUMN IF NOT EXISTS prov_tax tinyint not null default 0;
ALTER TABLE tax_types ADD COLUMN IF NOT EXISTS default_type tinyint not null default 0;
update tax_types set default_type=1 where name='GST' and province in (4,5,6,9);
update tax_types set default_type=1 where name='HST';
update tax_types set name='GST/QST' where name='GST/PST' and province=2;
update tax_types set name='QST' where name='PST' and province=2;
UPDATE tax_types set chartid=21 where name like '%QST';
update tax_types set default_type=1 where name='GST/QST' and province=2;
ALTER TABLE chargelist ADD COLUMN IF NOT EXISTS exclude_from_prov tinyint not null default 0;
ALTER TABLE chargetenant ADD COLUMN IF NOT EXISTS exclude_from_prov tinyint not null default 0;
select count(*) into @t from tax_types where province=1 and name='hst' and order_id=1;
update tax_types set order_id=IF(name='HST',4,order_id-1) where province=1 and @t=1;
select count(*) into @t from tax_types where province=3 and name='hst' and order_id=1;
update tax_types set order_id=IF(name='HST',4,order_id-1) where province=3 and @t=1;
update tax_types set order_id=4 where name='HST' and province in (1,3);
ALTER TABLE companies ADD COLUMN IF NOT EXISTS country int not null default 1;
