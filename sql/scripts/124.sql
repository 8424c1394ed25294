-- 2.08.16: owner country and extra phone numbers, deposit flag of codes
ALTER TABLE owners ADD COLUMN IF NOT EXISTS country int NOT NULL DEFAULT 1;
ALTER TABLE owners ADD COLUMN IF NOT EXISTS phone2 varchar(25) NOT NULL DEFAULT '';
ALTER TABLE owners ADD COLUMN IF NOT EXISTS phone3 varchar(25) NOT NULL DEFAULT '';
ALTER TABLE codes ADD COLUMN IF NOT EXISTS deposit int NOT NULL DEFAULT 0;
