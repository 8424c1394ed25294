-- 2.08.10: reconciliation dates of ledger lines
ALTER TABLE expenseentry ADD COLUMN IF NOT EXISTS reconcile_date date;
update expenseentry set reconcile_date=date where reconciled=2;
