-- 3.00.35: budgets per property, banking format repairs and duplicate occupancy rows removed
ALTER TABLE budget_account_company ADD COLUMN IF NOT EXISTS property_id INT;
update codes set name=replace(name, ' ', ' ');
update direct_banking_formats set c_record=replace(c_record,'}}', '}');
update direct_banking_formats set d_record=replace(d_record,'}}', '}');
delete from tenant_unit where startdate=enddate and enddate is not null;
CREATE TEMPORARY TABLE asdf AS select count(*) f,tenantid,unitid, min(id) id,startdate,enddate from tenant_unit group by tenantid,unitid,startdate,enddate having count(*)>1;
delete u from tenant_unit u,asdf where u.tenantid=asdf.tenantid and u.unitid=asdf.unitid and u.startdate=asdf.startdate and u.enddate = asdf.enddate and u.id!=asdf.id;
delete u from tenant_unit u,asdf where u.tenantid=asdf.tenantid and u.unitid=asdf.unitid and u.startdate=asdf.startdate and u.enddate is null and asdf.enddate is null and u.id!=asdf.id;
delete u from tenant_unit u,asdf where u.tenantid=asdf.tenantid and u.unitid=asdf.unitid and u.startdate is null and asdf.startdate is null and u.enddate is null and asdf.enddate is null and u.id!=asdf.id;
delete u from tenant_unit u,asdf where u.tenantid=asdf.tenantid and u.unitid=asdf.unitid and u.startdate is null and asdf.startdate is null and u.enddate =asdf.enddate and u.id!=asdf.id;
drop temporary table if exists asdf;
CREATE TEMPORARY TABLE asdf AS select count(*) f,tenantid,unitid, min(id) id,startdate,enddate from tenant_unit where enddate is null group by tenantid,unitid,enddate having count(*)>1;
delete u from tenant_unit u, asdf where u.tenantid=asdf.tenantid and u.unitid=asdf.unitid and u.enddate is null and u.id=asdf.id;
drop temporary table if exists asdf;
CREATE TEMPORARY TABLE asdf AS select id,aptid, startdate,moveout from tenantinfo where id not in (select tenantid from tenant_unit) and startdate>='2014-1-1' and id in (select tenantid from tenanthistory);
insert into tenant_unit select id, asdf.aptid, (select buildingid from apts where id=asdf.aptid),startdate,moveout,IF(id=(select tenantid from apts where id=asdf.aptid),1,0),null from asdf;
