-- 3.00.41: the reports that come with the program. Each report stored by the start-up's loading records the digest
-- of what it stored: while the report still holds that, a newer program may bring it up to date; a report an office
-- imported or changed itself has another content (or no digest) and is left as it is.
ALTER TABLE reports ADD COLUMN IF NOT EXISTS shipped_digest CHAR(64) NULL DEFAULT NULL;
