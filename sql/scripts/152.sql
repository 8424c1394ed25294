-- 3.00.15: ledger line repairs, unit feature labels and unit details with pictures
update expenseentry e,tenanthistory t,tenantinfo ti set e.unitid=ti.aptid where e.recordtype=10 and recordid=t.id and t.tenantid=ti.id and unitid not in (select id from apts);
UPDATE expenseentry e SET recordid2=0 WHERE recordtype=1 and recordid2>0 and recordid2 NOT IN (select id from invoices);
REPLACE INTO labels (ID, recordtype, label, recordid, field_type, extra_data) VALUES
  (NULL, 9, 'Pets', 0, 5, ''),
  (NULL, 9, 'Smoking', 1, 5, ''),
  (NULL, 9, 'Located Near', 2, 1, ''),
  (NULL, 9, 'Schools Near', 3, 1, ''),
  (NULL, 9, 'Lease', 4, 1, ''),
  (NULL, 9, 'Parking Spots In', 5, 2, ''),
  (NULL, 9, 'Parking Spots Out', 6, 2, ''),
  (NULL, 9, 'Area', 7, 3, ''),
  (NULL, 9, 'Bedrooms', 8, 10, 'SELECT name,id from unit_style'),
  (NULL, 9, 'Bathrooms', 9, 2, '');
CREATE TABLE IF NOT EXISTS unit_details_features (
  id int not null primary key auto_increment,
  unit_detail_id int,
  feature_id int,
  feature_type int
);
CREATE TABLE IF NOT EXISTS unit_details (
  id int not null primary key auto_increment,
  name varchar(255),
  buildingid int,
  description longblob
);
CREATE TABLE IF NOT EXISTS unit_details_unit_pictures (
  id int not null primary key auto_increment,
  unit_detail_id int,
  picture longblob
);
CREATE TABLE IF NOT EXISTS unit_details_building_pictures (
  id int not null primary key auto_increment,
  unit_detail_id int,
  picture longblob
);
CREATE TABLE IF NOT EXISTS unit_details_units (
  id int not null primary key auto_increment,
  unit_detail_id int,
  unit_id int
);
ALTER TABLE unit_details MODIFY COLUMN IF EXISTS description longblob;
