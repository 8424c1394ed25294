-- 2.08.39: more custom property accounts, LMR code names, prompt-payment discount flag
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom6 int NOT NULL DEFAULT 0;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom7 int NOT NULL DEFAULT 0;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom8 int NOT NULL DEFAULT 0;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom9 int NOT NULL DEFAULT 0;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom10 int NOT NULL;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom11 int NOT NULL DEFAULT 0;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom6 int NOT NULL DEFAULT 0;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom7 int NOT NULL DEFAULT 0;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom8 int NOT NULL DEFAULT 0;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom9 int NOT NULL DEFAULT 0;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom10 int NOT NULL;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom11 int NOT NULL DEFAULT 0;
UPDATE codes set name='Transfer from/Use LMR' where id=10;
UPDATE codes SET name='Transfer to/Charge LMR' where id=11;
ALTER TABLE tenantinfo DROP COLUMN IF EXISTS usediscount;
ALTER TABLE tenantinfo ADD COLUMN IF NOT EXISTS discountuse tinyint NOT NULL DEFAULT 0;
ALTER TABLE tenantinfo MODIFY COLUMN IF EXISTS movedin tinyint NOT NULL DEFAULT 0;
