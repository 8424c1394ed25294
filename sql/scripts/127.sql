-- 2.08.24: unit names, ledger key by company, payroll year-to-date reset
UPDATE apts set unit_name=name where use_building_address=1;
ALTER TABLE expenseentry ADD KEY IF NOT EXISTS companyid (companyid);
UPDATE employees set ei_ytd=0,cpp_ytd=0;
