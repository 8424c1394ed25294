-- 3.00.38: a unit is in use from its insert (0 or more in use, -1 deleted; the counts and merge rows look for 1)
ALTER TABLE apts MODIFY COLUMN InDatabase int(11) NOT NULL DEFAULT 1;
UPDATE apts SET InDatabase = 1 WHERE InDatabase = 0;
