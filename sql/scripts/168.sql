-- 3.00.44: renumbering the ledger's codes leaves the tenancies' last month's rent credit as it was. A session that
-- sets @lmr_renumbering moves no credit when a ledger row changes; every other change moves it as before.
DELIMITER //
CREATE OR REPLACE TRIGGER lmr_update AFTER UPDATE ON tenanthistory FOR EACH ROW
BEGIN
  IF @lmr_renumbering IS NULL THEN
    IF OLD.code IN (10,11) THEN
      UPDATE tenantinfo SET lmrcredit = lmrcredit - OLD.amount WHERE id = OLD.tenantid;
    END IF;
    IF NEW.code IN (10,11) THEN
      UPDATE tenantinfo SET lmrcredit = lmrcredit + NEW.amount WHERE id = NEW.tenantid;
    END IF;
  END IF;
END//
DELIMITER ;
