-- 3.00.37: columns that the accounting records read and no earlier step creates
ALTER TABLE sales ADD COLUMN IF NOT EXISTS memo varchar(255) NOT NULL DEFAULT '';
ALTER TABLE extraexpenseentry ADD COLUMN IF NOT EXISTS written int NOT NULL DEFAULT 0;
ALTER TABLE generalledger ADD COLUMN IF NOT EXISTS address varchar(200) NOT NULL DEFAULT '';
ALTER TABLE generalledger ADD COLUMN IF NOT EXISTS name varchar(255) NOT NULL DEFAULT '';
