-- 3.00.28: new function rights, payroll ledger amounts repaired, owner e-mail addresses moved to their own tables
CREATE TEMPORARY TABLE post AS select NULL, username, 71 FROM permissions where functionid=56;
delete from post where username in (select username from permissions where functionid=71);
INSERT INTO permissions select * from post;
DROP TEMPORARY TABLE IF EXISTS post;
CREATE TEMPORARY TABLE bad_payroll AS select recordid,recordtype from expenseentry where recordtype=9 group by recordtype,recordid having abs(sum(amount)) > 10000;
update expenseentry e, bad_payroll b set e.amount=e.amount/100 where abs(e.amount)>10000 and e.recordtype=b.recordtype and e.recordid=b.recordid;
CREATE TEMPORARY TABLE post AS select NULL, username, 72 FROM permissions where functionid=0;
delete from post where username in (select username from permissions where functionid=72);
INSERT INTO permissions select * from post;
DROP TEMPORARY TABLE IF EXISTS post;
DROP TABLE IF EXISTS email_addresses;
DROP TABLE IF EXISTS email_addr_bean_rel;
DROP TABLE IF EXISTS email_add_create;
CREATE TABLE IF NOT EXISTS email_addresses (
  `id` int NOT NULL AUTO_INCREMENT,
  `email_address` varchar(255) DEFAULT NULL,
  `invalid_email` tinyint(1) DEFAULT '0',
  `opt_out` tinyint(1) DEFAULT '0',
  `date_created` datetime DEFAULT NULL,
  `date_modified` datetime DEFAULT NULL,
  `deleted` tinyint(1) DEFAULT '0',
  PRIMARY KEY (`id`),
  KEY `idx_ea_opt_out_invalid` (`email_address`,`opt_out`,`invalid_email`)
);
CREATE TABLE IF NOT EXISTS email_addr_bean_rel (
  `id` char(36) NOT NULL,
  `email_address_id` char(36) NOT NULL,
  `bean_id` char(36) NOT NULL,
  `bean_module` varchar(100) DEFAULT NULL,
  `primary_address` tinyint(1) DEFAULT '0',
  `reply_to_address` tinyint(1) DEFAULT '0',
  `date_created` datetime DEFAULT NULL,
  `date_modified` datetime DEFAULT NULL,
  `deleted` tinyint(1) DEFAULT '0',
  PRIMARY KEY (`id`),
  KEY `idx_email_address_id` (`email_address_id`),
  KEY `idx_bean_id` (`bean_id`,`bean_module`)
);
CREATE TEMPORARY TABLE email_add_create (
  `ID` char(36) NOT NULL,
  `bean_id` varchar(36),
  `bean_module` varchar(100),
  `email_address` varchar(255)
);
-- Each owner address gets a numeric id: email_addresses.id is an integer and its links refer to it.
INSERT INTO email_add_create SELECT @email_seq:=@email_seq+1, id,'Owners',email FROM owners, (SELECT @email_seq:=0) s WHERE email IS NOT NULL AND email != '' ORDER BY owners.id;
INSERT INTO email_addresses SELECT id,email_address,0,0,now(),now(),0 FROM email_add_create;
INSERT INTO email_addr_bean_rel SELECT uuid(), id,bean_id,bean_module,1,0,now(),now(),0 FROM email_add_create;
