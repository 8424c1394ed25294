-- 3.00.23: note description key, year-end closing accounts and ledger line time stamps
ALTER TABLE notes ADD KEY IF NOT EXISTS description (description);
ALTER TABLE chartofaccounts ADD COLUMN IF NOT EXISTS close_year_end tinyint default 0;
UPDATE chartofaccounts SET close_year_end=1 WHERE accounttype in (4,7,9,14,15);
ALTER TABLE expenseentry ADD COLUMN IF NOT EXISTS lastchange timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP;
