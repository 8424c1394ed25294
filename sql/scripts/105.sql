-- 2.06.01: discount folded into the rent, unit styles
UPDATE TenantInfo SET extracharge=extracharge+maximumrent-rentcharge;
UPDATE tenantinfo set rentcharge=maximumrent,discountrent=0;
CREATE TABLE IF NOT EXISTS unit_style (
  `ID` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `name` varchar(40) NOT NULL DEFAULT '' UNIQUE KEY,
  `type` tinyint NOT NULL DEFAULT 0,
  `short_name` varchar(5) NOT NULL DEFAULT '' UNIQUE KEY
);
INSERT INTO unit_style (ID, name, short_name, type) VALUES
  (100, 'Commercial', 'COM', 1),
  (101, 'Retail', 'RET', 1),
  (102, 'Industrial', 'IND', 1),
  (103, 'Office', 'OFF', 1),
  (0, '1 Bedroom', '1BD', 0),
  (1, '2 Bedroom', '2BD', 0),
  (2, '3 Bedroom', '3BD', 0),
  (3, 'Bachelor', 'B', 0),
  (4, 'JR 1 Bedroom', 'JR1B', 0),
  (5, 'Studio', 'STD', 0),
  (6, '1.5 Bedroom', '1.5BD', 0),
  (7, 'Other', 'OTH', 0),
  (8, '4 Bedroom', '4BD', 0),
  (9, '5 Bedroom', '5BD', 0);
UPDATE unit_style set id=0 WHERE id=104;
