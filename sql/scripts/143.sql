-- 2.08.54: last-month's-rent interest rates, charge and field visibility per property, moved-out items
CREATE TABLE IF NOT EXISTS lmr_interest_calc (
  `province` int(11) DEFAULT NULL,
  `calc_start` date DEFAULT NULL,
  `calc_end` date DEFAULT NULL,
  `amount` double(6,4) DEFAULT NULL
);
ALTER TABLE lmr_interest_calc ADD UNIQUE KEY IF NOT EXISTS `province` (`province`,`calc_start`);
REPLACE INTO lmr_interest_calc (province, calc_start, calc_end, amount) VALUES
  (1, '1900-1-1', '2007-1-31', 6),
  (1, '2007-2-1', '2007-12-31', 2.6),
  (1, '2008-1-1', '2008-12-31', 1.4),
  (1, '2009-1-1', '2009-12-31', 1.8),
  (1, '2010-1-1', '2010-12-31', 2.1),
  (1, '2011-1-1', '2011-12-31', .7),
  (1, '2012-1-1', '2012-12-31', 3.1),
  (1, '2013-1-1', '2013-12-31', 2.5),
  (4, '2002-1-1', '2006-12-31', 0),
  (4, '2007-1-1', '2007-12-31', .3),
  (4, '2008-1-1', '2008-12-31', .5),
  (4, '2009-1-1', '2050-12-31', 0),
  (3, '1991-1-1', '1991-12-31', 8.25),
  (3, '1992-1-1', '1992-12-31', 3.5),
  (3, '1993-1-1', '1993-12-31', 2.75),
  (3, '1994-1-1', '1994-12-31', 1),
  (3, '1995-1-1', '1995-12-31', 3.5),
  (3, '1996-1-1', '1996-12-31', 3),
  (3, '1997-1-1', '1997-12-31', .25),
  (3, '1998-1-1', '1998-12-31', 1.5),
  (3, '1999-1-1', '1999-12-31', 2.25),
  (3, '2000-1-1', '2000-12-31', 2),
  (3, '2001-1-1', '2001-12-31', 3),
  (3, '2002-1-1', '2005-12-31', 0),
  (3, '2006-1-1', '2006-12-31', .5),
  (3, '2007-1-1', '2007-12-31', 1.5),
  (3, '2008-1-1', '2008-12-31', 1.5),
  (3, '2009-1-1', '2050-12-31', 0),
  (8, '1900-1-1', '1982-6-30', 6),
  (8, '1983-7-1', '1984-12-31', 12),
  (8, '1985-7-1', '1991-12-31', 7),
  (8, '1992-7-1', '1994-12-31', 3),
  (8, '1995-7-1', '2005-12-31', 1);
ALTER TABLE buildings ADD KEY IF NOT EXISTS companyid (companyid);
ALTER TABLE tenanthistory_group ADD PRIMARY KEY IF NOT EXISTS (`tenanthistory_id`);
ALTER TABLE tenanthistory_group ADD KEY IF NOT EXISTS `ID` (`id`);
ALTER TABLE chargelist ADD COLUMN IF NOT EXISTS show_all_buildings tinyint not null default 1;
CREATE TABLE IF NOT EXISTS chargelist_building (
  buildingid int not null,
  chargeid int not null,
  unique key charge (buildingid,chargeid)
);
CREATE TABLE IF NOT EXISTS visible_fields (
  recordtype int not null,
  field_name varchar(255) NOT NULL,
  visible tinyint not null default 1,
  can_hide tinyint not null default 0,
  pos int not null default 0,
  companyid int not null
);
ALTER TABLE visible_fields ADD UNIQUE KEY IF NOT EXISTS type (recordtype,field_name,companyid);
REPLACE INTO visible_fields (recordtype, field_name, visible, can_hide, companyid)
  SELECT 1, f.field_name, 1, 1, c.id FROM companies c,
  (SELECT 'custom1' AS field_name UNION ALL SELECT 'custom2' AS field_name UNION ALL SELECT 'custom3' AS field_name UNION ALL SELECT 'custom4' AS field_name UNION ALL SELECT 'custom5' AS field_name UNION ALL SELECT 'custom6' AS field_name UNION ALL SELECT 'custom7' AS field_name UNION ALL SELECT 'custom8' AS field_name UNION ALL SELECT 'custom9' AS field_name UNION ALL SELECT 'custom10' AS field_name) f;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom12 INT NOT NULL;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom13 INT NOT NULL;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom14 INT NOT NULL;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom15 INT NOT NULL;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom16 INT NOT NULL;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom17 INT NOT NULL;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom18 INT NOT NULL;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom19 INT NOT NULL;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom20 INT NOT NULL;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom21 INT NOT NULL;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom22 INT NOT NULL;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom23 INT NOT NULL;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom24 INT NOT NULL;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom25 INT NOT NULL;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom26 INT NOT NULL;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom27 INT NOT NULL;
ALTER TABLE companies ADD COLUMN IF NOT EXISTS prop_custom28 INT NOT NULL;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom12 INT NOT NULL;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom13 INT NOT NULL;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom14 INT NOT NULL;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom15 INT NOT NULL;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom16 INT NOT NULL;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom17 INT NOT NULL;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom18 INT NOT NULL;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom19 INT NOT NULL;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom20 INT NOT NULL;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom21 INT NOT NULL;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom22 INT NOT NULL;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom23 INT NOT NULL;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom24 INT NOT NULL;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom25 INT NOT NULL;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom26 INT NOT NULL;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom27 INT NOT NULL;
ALTER TABLE buildings ADD COLUMN IF NOT EXISTS prop_custom28 INT NOT NULL;
ALTER TABLE visible_fields ADD UNIQUE KEY IF NOT EXISTS type (recordtype,field_name,companyid);
ALTER TABLE tenant_invoice_items ADD UNIQUE KEY IF NOT EXISTS recordid2 (recordid2);
ALTER TABLE tenant_invoice_items ADD KEY IF NOT EXISTS recordid (recordid);
ALTER TABLE tenantinfo ADD COLUMN IF NOT EXISTS rentcharge_note text NOT NULL;
ALTER TABLE tenantinfo ADD COLUMN IF NOT EXISTS parkingcharge_note text NOT NULL;
ALTER TABLE tenantinfo DROP COLUMN IF EXISTS parkincharge_note;
TRUNCATE batches;
ALTER TABLE batches ADD UNIQUE KEY IF NOT EXISTS recordid (recordtype,recordid);
ALTER TABLE tenanthistory MODIFY COLUMN IF EXISTS `Type` varchar(50) default 'None';
CREATE TABLE IF NOT EXISTS futureitems_moveout (
  `futureitems_moveout` int(11) DEFAULT NULL,
  `futureitems_other` int(11) DEFAULT NULL
);
