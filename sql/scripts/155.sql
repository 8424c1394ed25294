-- 3.00.24: received cheque list, account types, fiscal year starts and owner and permission keys
CREATE TABLE IF NOT EXISTS tenanthistory_check (
  deposit_date DATE,
  companyid INT NOT NULL DEFAULT 0,
  buildingid INT,
  unitid INT,
  tenantid INT,
  tenant_name varchar(50),
  amount double(10,2),
  lmr double(10,2),
  code int,
  explanation varchar(50),
  notes varchar(50)
);
ALTER TABLE tenanthistory_check ADD COLUMN IF NOT EXISTS batch time NOT NULL;
ALTER TABLE tenanthistory_check MODIFY COLUMN IF EXISTS batch time NOT NULL;
ALTER TABLE chartofaccounts MODIFY COLUMN IF EXISTS AccountType enum('Accounts Payable','Accounts Receivable','Bank','Cost Of Goods Sold','Credit Card','Equity','Expense','Fixed Asset','Income','Long Term Liability','Other Asset','Other Current Asset','Other Current Liability','Other Expense','Other Income','Non Posting','None', 'Header','Footer') NOT NULL DEFAULT 'None';
ALTER TABLE accperiods ADD COLUMN IF NOT EXISTS year_start date not null default '0000-00-00';
CREATE TEMPORARY TABLE acc_year AS select min(start) start, companyid, active from accperiods group by companyid,active;
update accperiods ap, acc_year ay set ap.year_start=ay.start where ap.active=ay.active and ay.companyid=ap.companyid;
ALTER TABLE owner_building ADD KEY IF NOT EXISTS building_id (building_id,owner_id);
ALTER TABLE owner_building ADD KEY IF NOT EXISTS owner_id (owner_id,building_id);
ALTER TABLE owner_building ADD KEY IF NOT EXISTS unit_id (unit_id,owner_id);
ALTER TABLE listperms DROP KEY IF EXISTS username;
ALTER TABLE listperms ADD KEY IF NOT EXISTS username (username,tableid,recordid);
