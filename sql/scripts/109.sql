-- 2.07.03: move-out dates of former tenants, income codes, work-order invoices
update tenantinfo SET moveout= IFNULL( (SELECT last_day(date) from tenanthistory where tenanthistory.tenantid=tenantinfo.id order by date desc limit 1), '0000-00-00') where movedin='yes' and moveout is null and id != (select ifnull(tenantid,0) from apts where apts.id=tenantinfo.aptid);
ALTER TABLE codes ADD COLUMN IF NOT EXISTS is_income tinyint not null default 0;
UPDATE codes SET is_income=1 where ID IN (1,3,6,7,8);
CREATE TABLE IF NOT EXISTS workorder_invoice (
  `workorder_id` INT NOT NULL,
  `invoice_id` INT NOT NULL
);
