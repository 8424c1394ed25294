-- 2.08.05: bank file line ends, change tracking, applicants, deposited payments moved to their own ledger lines
ALTER TABLE direct_banking_formats ADD COLUMN IF NOT EXISTS line_feed char(5) NOT NULL DEFAULT '\n';
UPDATE direct_banking_formats set line_feed='\r\n' WHERE id=3;
ALTER TABLE generalledger ADD COLUMN IF NOT EXISTS changedby varchar(50);
ALTER TABLE payments ADD COLUMN IF NOT EXISTS changedby varchar(50);
ALTER TABLE invoices ADD COLUMN IF NOT EXISTS changedby varchar(50);
ALTER TABLE tenantinfo ADD COLUMN IF NOT EXISTS changedby varchar(50);
ALTER TABLE expenseentry ADD COLUMN IF NOT EXISTS changedby varchar(50);
ALTER TABLE extraexpenseentry ADD COLUMN IF NOT EXISTS changedby varchar(50);
INSERT INTO listperms (username,tableid,recordid) SELECT username,5,0 FROM permissions WHERE functionid=38;
DROP TABLE IF EXISTS applicants;
CREATE TABLE IF NOT EXISTS applicants (
  `ID` int(10) unsigned NOT NULL auto_increment,
  `personid` int(11) NOT NULL default '0',
  `aptid` int(11) NOT NULL default '0',
  `moveindate` date default NULL,
  `source` varchar(20) default NULL,
  `agent` varchar(40) default NULL,
  `gender` varchar(10) default NULL,
  `maritalstatus` varchar(15) default NULL,
  `yardiid` varchar(20) default NULL,
  `status` varchar(20) default NULL,
  `rent` double default NULL,
  `fee` double default NULL,
  `showdate` date default NULL,
  `applydate` date default NULL,
  `closedate` date default NULL,
  `current_address1` varchar(50) default NULL,
  `current_city` varchar(50) default NULL,
  `current_zip` varchar(15) default NULL,
  `telephone1` varchar(20) default NULL,
  `telephone2` varchar(20) default NULL,
  `telephone3` varchar(20) default NULL,
  `monthlyinc` varchar(10) default NULL,
  `prior_state` varchar(10) default NULL,
  `prior_city` varchar(50) default NULL,
  `prior_zip` varchar(15) default NULL,
  `prior_address1` varchar(50) default NULL,
  `driverslic` varchar(20) default NULL,
  `adults` tinyint(4) default NULL,
  `spouse_lastname` varchar(30) default NULL,
  `spouse_firstname` varchar(30) default NULL,
  `children` tinyint(4) default NULL,
  `current_address2` varchar(50) default NULL,
  `prior_address2` varchar(50) default NULL,
  `occupation` varchar(50) default NULL,
  `current_state` varchar(20) default NULL,
  `citizenship` varchar(30) default NULL,
  `prior_tel` varchar(30) default NULL,
  `spouse_sin` varchar(30) default NULL,
  `spouse_dob` date default NULL,
  `move_in` date default NULL,
  PRIMARY KEY (`ID`)
);
DROP TEMPORARY TABLE IF EXISTS reconciled_list;
CREATE TEMPORARY TABLE reconciled_list (recordid int, recordtype int, reconciled tinyint, chartid int);
insert into reconciled_list (recordid,recordtype,reconciled,chartid) select recordid,recordtype,reconciled,chartid from expenseentry,chartofaccounts where chartid=chartofaccounts.id and chartofaccounts.accounttype='Bank' AND recordtype=6 and recordid2=-1 and reconciled > 0;
UPDATE tenanthistory set depositid=-1 where depositID NOT IN (SELECT id from deposits) AND depositid > 0;
CREATE TEMPORARY TABLE f AS SELECT sum(e.amount) as amount, recordid FROM expenseentry e, tenanthistory t WHERE e.recordid=t.id AND t.depositid > 0 and recordtype=10 GROUP BY t.id;
ALTER TABLE f ADD PRIMARY KEY IF NOT EXISTS recordid (recordid);
DELETE FROM expenseentry where recordtype=6 and recordid2=-1;
INSERT INTO ExpenseEntry (buildingid, unitid, recordid, recordtype, recordid2, chartid, amount,date,period,CompanyID,changedby) SELECT apts.buildingid, apts.id, t.id, 10, t.depositid, d.depositid, ABS(f.amount), d.date, d.period, buildings.companyid, t.changedby FROM tenanthistory t INNER JOIN f ON f.recordid=t.id INNER JOIN deposits d ON d.id=t.depositid INNER JOIN tenantinfo ON tenantinfo.id=t.tenantid INNER JOIN apts ON apts.id=tenantinfo.aptid INNER JOIN buildings ON buildings.id=apts.buildingid WHERE t.depositid > 0;
INSERT INTO ExpenseEntry (buildingid, unitid, recordid, recordtype, recordid2, chartid, amount,date,period,CompanyID,changedby) SELECT buildingid, unitid, expenseentry.recordid, 6, -1, deposits.id, amount*-1, deposits.date,deposits.period,deposits.companyid, expenseentry.changedby FROM expenseentry,deposits WHERE recordtype=6 and recordid=deposits.id;
UPDATE expenseentry e,reconciled_list r SET e.reconciled=r.reconciled where e.recordtype=6 and e.recordid=r.recordid;
UPDATE expenseentry e,reconciled_list r SET e.reconciled=r.reconciled where e.recordtype=10 and e.recordid2=r.recordid;
DELETE FROM expenseentry where recordtype=10 and chartid=0;
DROP TABLE IF EXISTS f;
CREATE TEMPORARY TABLE f AS select t.id, group_concat(e.id) AS eid, group_concat(e.chartid ORDER BY (SELECT count(*) from expenseentry e2 where e2.recordtype=10 and e2.recordid=e.recordid and e2.chartid=e.chartid ) DESC) as chart1, group_concat(distinct e.chartid) as chart2,t.tenantid, t.code, sum(e.amount)*-1 as tot_amount, e.buildingid, e.unitid,e.date,e.period,e.companyid,e.changedby from expenseentry e,tenanthistory t where e.recordid=t.id and e.recordtype=10 group by recordid having abs(tot_amount ) >=0.005;
DELETE FROM f WHERE replace(substring(substring_index(chart1, ',', 1), length(substring_index(chart1, ',', 1 - 1)) + 1), ',', '') != replace(substring(substring_index(chart1, ',', 2), length(substring_index(chart1, ',', 2 - 1)) + 1), ',', '');
DELETE expenseentry FROM f,expenseentry WHERE expenseentry.id= replace(substring(substring_index(eid, ',', 1), length(substring_index(eid, ',', 1 - 1)) + 1), ',', '');
DROP TABLE IF EXISTS f;
CREATE TEMPORARY TABLE f AS select t.id, group_concat(e.id) AS eid, group_concat(e.chartid ORDER BY (SELECT count(*) from expenseentry e2 where e2.recordtype=10 and e2.recordid=e.recordid and e2.chartid=e.chartid ) DESC, chartid desc ) as chart1, group_concat(distinct e.chartid ORDER BY chartid desc) as chart2,t.tenantid, t.code, sum(e.amount)*-1 as tot_amount, e.buildingid, e.unitid,e.date,e.period,e.companyid,e.changedby from expenseentry e,tenanthistory t where e.recordid=t.id and e.recordtype=10 group by recordid having abs(tot_amount ) >=0.005;
DELETE FROM f WHERE replace(substring(substring_index(chart1, ',', 1), length(substring_index(chart1, ',', 1 - 1)) + 1), ',', '') != replace(substring(substring_index(chart1, ',', 2), length(substring_index(chart1, ',', 2 - 1)) + 1), ',', '');
DELETE expenseentry FROM f,expenseentry WHERE expenseentry.id= replace(substring(substring_index(eid, ',', 1), length(substring_index(eid, ',', 1 - 1)) + 1), ',', '');
DROP TABLE IF EXISTS f;
CREATE TEMPORARY TABLE f AS select t.id, e.chartid,t.tenantid, t.code, sum(e.amount)*-1 as tot_amount, e.buildingid, e.unitid,e.date,e.period,e.companyid,e.changedby from expenseentry e,tenanthistory t where e.recordid=t.id and e.recordtype=10 group by recordid having abs(tot_amount ) >=0.005;
INSERT INTO expenseentry (buildingid, unitid, recordid, recordtype, recordid2, chartid, amount,date,period,CompanyID,changedby) SELECT buildingid,unitid,f.id,10,0,rentrecid,tot_amount,f.date,period,f.companyid,changedby FROM f INNER JOIN buildings ON buildings.id=buildingid;
drop table if exists f;
UPDATE switchboardbuttons set name='&Late Payment Notices' WHERE function=16;
