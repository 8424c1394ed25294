-- 2.08.22: dated custom fields of units
CREATE TABLE IF NOT EXISTS custom_unit (
  ID int NOT NULL AUTO_INCREMENT PRIMARY KEY,
  recordid int NOT NULL,
  start date DEFAULT NULL
);
