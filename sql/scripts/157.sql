-- 3.00.30: company of deposits and sales taken from their ledger lines, fiscal year starts recomputed
UPDATE deposits d,expenseentry e SET d.companyid=e.companyid where recordtype=6 and recordid=d.id and d.companyid=0;
UPDATE deposits d,expenseentry e SET d.companyid=e.companyid where recordtype=10 and recordid2=d.id and d.companyid=0;
update accperiods SET year_start=date_sub(start, INTERVAL periodno month);
UPDATE sales s, expenseentry e SET s.companyid=e.companyid where recordtype=7 and recordid=s.id and s.companyid=0;
UPDATE sales s, sales_tenanthistory st, expenseentry e SET s.companyid=e.companyid WHERE s.id=st.sales_id AND st.tenanthistory_id=e.recordid AND e.recordtype=10 and s.companyid=0;
