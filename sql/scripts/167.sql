-- 3.00.43: a tenant ledger row that reverses a bounced payment names the payment it reverses. The NSF charges offer a
-- payment only while nothing reverses it, and no payment can be reversed twice, however many clients try at once.
ALTER TABLE tenanthistory ADD COLUMN IF NOT EXISTS nsf_of int DEFAULT NULL;
ALTER TABLE tenanthistory ADD UNIQUE KEY IF NOT EXISTS nsf_of (nsf_of);
