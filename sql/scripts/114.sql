-- 2.08.02: parking licence plates, tenant balances recomputed from the ledger
ALTER TABLE parking ADD COLUMN IF NOT EXISTS license varchar(50) NOT NULL DEFAULT '';
UPDATE tenantinfo,apts set tenantinfo.balance = (select SUM(amount*IF(plusminus!=0,1,0)) from tenanthistory INNER JOIN codes ON codes.id=code where tenantinfo.id = tenanthistory.tenantid) WHERE apts.id=tenantinfo.aptid;
UPDATE tenantinfo set balance = 0 where balance is null;
