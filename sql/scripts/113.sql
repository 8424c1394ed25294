-- 2.08.01: tenancy history of units, parking car details, custom fields
ALTER TABLE invoices ADD KEY IF NOT EXISTS paid (paid);
ALTER TABLE expenseentry DROP KEY IF EXISTS recordid2;
ALTER TABLE expenseentry ADD KEY IF NOT EXISTS recordid2 (recordtype,recordid2,companyid);
CREATE TABLE IF NOT EXISTS tenant_unit (
  `tenantid` INT NOT NULL,
  `unitid` INT NOT NULL,
  `buildingid` INT NOT NULL,
  `startdate` DATE DEFAULT NULL,
  `enddate` DATE DEFAULT NULL,
  `active` tinyint
);
ALTER TABLE tenant_unit ADD KEY IF NOT EXISTS tenantid (tenantid,unitid);
ALTER TABLE tenant_unit ADD KEY IF NOT EXISTS unitid (unitid,tenantid);
ALTER TABLE tenant_unit ADD KEY IF NOT EXISTS buildingid (buildingid,unitid,tenantid);
INSERT INTO tenant_unit (tenantid,unitid,buildingid,startdate,enddate,active) SELECT tenantinfo.id,aptid,apts.buildingid,startdate,moveout, 1 FROM tenantinfo,apts WHERE tenantinfo.id=apts.tenantid;
INSERT INTO tenant_unit (tenantid,unitid,buildingid,startdate,enddate,active) SELECT tenantinfo.id,aptid,apts.buildingid, startdate,moveout,0 FROM tenantinfo,apts WHERE tenantinfo.aptid=apts.id AND (tenantinfo.id!=apts.tenantid OR apts.tenantid IS NULL);
ALTER TABLE parking ADD COLUMN IF NOT EXISTS car varchar(100) NOT NULL DEFAULT '';
ALTER TABLE parking ADD COLUMN IF NOT EXISTS other varchar(100) NOT NULL default '';
ALTER TABLE labels ADD COLUMN IF NOT EXISTS field_type int not null default 0;
ALTER TABLE labels ADD UNIQUE KEY IF NOT EXISTS name (recordtype,recordid);
CREATE TABLE IF NOT EXISTS custom_fields (
  `recordtype` INT NOT NULL DEFAULT 0,
  `recordid` INT NOT NULL DEFAULT 0,
  `recordid2` INT NOT NULL DEFAULT 0,
  `value` varchar(255)
);
ALTER TABLE custom_fields ADD PRIMARY KEY IF NOT EXISTS recordid (recordtype,recordid,recordid2);
