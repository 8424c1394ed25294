-- 2.07.01: property agent flag
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS agent tinyint not null default 0;
