-- 2.06.02: parking shared between properties, recurring-entry dates, active periods
CREATE TABLE IF NOT EXISTS parking_building (
  `ID` INT NOT NULL PRIMARY KEY AUTO_INCREMENT,
  `BuildingID` INT NOT NULL DEFAULT 0,
  `ParkingID` INT NOT NULL DEFAULT 0,
  KEY (BuildingID,ParkingID),
  KEY (ParkingID)
);
INSERT INTO parking_building (buildingid,parkingid) SELECT buildingid,id FROM parking;
ALTER TABLE extraexpenseentry ADD COLUMN IF NOT EXISTS cam int not null default 0;
ALTER TABLE extraexpenseentry ADD COLUMN IF NOT EXISTS date date not null default '1995-01-01';
ALTER TABLE extraexpenseentry ADD COLUMN IF NOT EXISTS period date not null default '1995-01-01';
ALTER TABLE extraexpenseentry ADD COLUMN IF NOT EXISTS companyid int not null default 0;
ALTER TABLE accperiods ADD COLUMN IF NOT EXISTS active tinyint not null default 1;
