-- A new installation keeps its legal forms in the form cache from the start:
-- the start-up's conversion of older databases has nothing to move here.
INSERT INTO `options` (`name`, `value`) SELECT 'form_cache', '3' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM `options` WHERE `name` = 'form_cache');
