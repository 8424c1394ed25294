-- 2.07.06: vendors on ledger lines, payment terms, both ledger sides of invoices, payments and deposits, form cache
ALTER TABLE expenseentry ADD COLUMN IF NOT EXISTS vendorid int default NULL;
ALTER TABLE expenseentry ADD KEY IF NOT EXISTS vendorid (vendorid);
UPDATE expenseentry e,payments p set e.vendorid=p.vendorid where e.recordtype=1 and p.id=e.recordid;
UPDATE expenseentry e,invoices p set e.vendorid=p.vendorid where e.recordtype=3 and p.id=e.recordid;
CREATE TABLE IF NOT EXISTS recon_save (
  `companyid` int not null default 0,
  `chartid` int not null default 0,
  `recordid` int not null default 0,
  `recordtype` tinyint not null default 0
);
ALTER TABLE payments DROP KEY IF EXISTS itemnumber;
ALTER TABLE payments ADD COLUMN IF NOT EXISTS unique_cheque tinyint default 1;
ALTER TABLE payments ADD UNIQUE KEY IF NOT EXISTS itemnumber (ChartID, ItemNumber,unique_cheque,companyid);
ALTER TABLE vendors ADD COLUMN IF NOT EXISTS due_type tinyint not null default 1;
ALTER TABLE vendors ADD COLUMN IF NOT EXISTS due_days int not null default 30;
ALTER TABLE vendors ADD COLUMN IF NOT EXISTS discount_days int not null default 0;
ALTER TABLE vendors ADD COLUMN IF NOT EXISTS discount_percent double(4,2) not null default 0;
ALTER TABLE vendors ADD COLUMN IF NOT EXISTS tax_id int not null default 0;
ALTER TABLE vendors ADD COLUMN IF NOT EXISTS direct_payment tinyint not null default 0;
ALTER TABLE invoices ADD COLUMN IF NOT EXISTS tax_id int not null default 0;
ALTER TABLE payments ADD COLUMN IF NOT EXISTS tax_id int not null default 0;
UPDATE direct_banking_formats SET c_record=d_record, c_head='C{LINENUMBER}{CUST_NUM}{FILE_NUM}';
CREATE TEMPORARY TABLE reconciled_list (recordid int, recordtype int, reconciled tinyint, chartid int);
insert into reconciled_list (recordid,recordtype,reconciled,chartid) select recordid,recordtype,reconciled,chartid from expenseentry,chartofaccounts where chartid=chartofaccounts.id and chartofaccounts.accounttype='Bank';
DELETE FROM expenseentry WHERE recordtype=3 and recordid2=-1;
CREATE TEMPORARY TABLE expense_invoice (ID2 int) SELECT * FROM expenseentry where recordtype=3;
INSERT INTO expenseentry (recordid,recordid2,chartid,amount,recordtype,date,period,companyid,buildingid,unitid) SELECT recordid,-1,p.apchartid,-1*e.amount,3,p.date,p.period,e.companyid,e.buildingid,e.unitid FROM expense_invoice e, invoices p where p.id=e.recordid;
DROP TABLE expense_invoice;
update expenseentry e, expenseentry e2 set e.buildingid=e2.buildingid where e2.recordtype=3 and e.recordid2=e2.recordid and e.recordtype=1 and e.recordid2 > 0;
DELETE FROM expenseentry WHERE recordtype=1 and recordid2=-1;
CREATE TABLE expense_payments (ID2 int) SELECT * FROM expenseentry where recordtype=1;
INSERT INTO expenseentry (recordid,recordid2,chartid,amount,recordtype,date,period,companyid,buildingid,unitid) SELECT recordid,-1,p.chartid,-1*e.amount,1,p.date,p.period,e.companyid,e.buildingid,e.unitid FROM expense_payments e,payments p where p.id=e.recordid;
DROP TABLE expense_payments;
DELETE FROM expenseentry where recordtype=6 and recordid2=-1;
CREATE TEMPORARY TABLE expense_invoice (ID2 int) SELECT * FROM expenseentry where recordtype=6;
INSERT INTO expenseentry (recordid,recordid2,chartid,amount,recordtype,date,period,companyid,buildingid,unitid) SELECT recordid,-1,p.depositid,-1*e.amount,6,p.date,p.period,e.companyid,e.buildingid,e.unitid FROM expense_invoice e, deposits p where p.id=e.recordid;
DROP TABLE expense_invoice;
CREATE TEMPORARY TABLE expense_invoice (ID2 int) SELECT * FROM expenseentry where recordtype=10;
DELETE FROM expense_invoice WHERE recordid NOT IN (select id from tenanthistory where depositid > 0);
INSERT INTO expenseentry (recordid,recordid2,chartid,amount,recordtype,date,period,companyid,buildingid,unitid) SELECT p.id,-1,p.depositid,-1*e.amount,6,p.date,p.period,p.companyid,e.buildingid,e.unitid FROM expense_invoice e, deposits p where e.recordid in (select id from tenanthistory where depositid=p.id);
DROP TABLE expense_invoice;
UPDATE expenseentry e,reconciled_list r set e.reconciled=r.reconciled where e.recordid=r.recordid and e.chartid=r.chartid and e.recordtype=r.recordtype;
CREATE TABLE IF NOT EXISTS legalform_cache (
  `file_hash` char(40) not null primary key,
  `file` longblob not null
);
REPLACE INTO legalform_cache (file_hash,file) SELECT sha1(pdffile) as file_hash, compress(pdffile) as file from legalforms;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS fax varchar(20) NOT NULL default '';
