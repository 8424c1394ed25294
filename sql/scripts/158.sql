-- 3.00.32: management fee accounts (income accounts count by default)
-- Added without a default first, so that only accounts that never had the flag get it.
ALTER TABLE chartofaccounts ADD COLUMN IF NOT EXISTS management_fee TINYINT DEFAULT NULL;
UPDATE chartofaccounts SET management_fee=1 WHERE accounttype IN (9, 15) AND management_fee is NULL;
UPDATE chartofaccounts SET management_fee=0 WHERE management_fee is NULL;
ALTER TABLE chartofaccounts MODIFY COLUMN IF EXISTS management_fee TINYINT DEFAULT 0;
