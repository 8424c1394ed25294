-- 3.00.20: budget keys, harmonised sales tax rows and special charge types
ALTER TABLE budget_account_company ADD KEY IF NOT EXISTS chartid (chartid);
ALTER TABLE budget_account_company ADD KEY IF NOT EXISTS companyid (companyid);
REPLACE INTO tax_types (id, name, province, order_id, percent, chartid, default_type) VALUES
  (26, 'HST', 1, 4, 13, 8, 1),
  (33, 'HST', 3, 4, 12, 8, 0);
ALTER TABLE chargelist ADD COLUMN IF NOT EXISTS special_type int DEFAULT NULL;
ALTER TABLE chargelist ADD UNIQUE KEY IF NOT EXISTS special_type (special_type);
UPDATE chargelist set special_type=1 WHERE prov_tax=1;
