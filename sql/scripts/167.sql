-- 3.00.43: a tenant ledger row that reverses a bounced payment names the payment it reverses. The NSF charges offer a
-- payment only while nothing reverses it, and no payment can be reversed twice, however many clients try at once.
ALTER TABLE tenanthistory ADD COLUMN IF NOT EXISTS nsf_of int DEFAULT NULL;
ALTER TABLE tenanthistory ADD UNIQUE KEY IF NOT EXISTS nsf_of (nsf_of);

-- The tenancy's amount owing and its cash-basis posting read the ledger by the tenancy's own index first, so that
-- the rows they lock are that tenancy's alone: two clients posting to tenancies of their own no longer meet.
DELIMITER //
CREATE OR REPLACE PROCEDURE amount_owing_tenant(IN p_tenant INT, IN p_skip INT)
  MODIFIES SQL DATA SQL SECURITY INVOKER
BEGIN
  DECLARE v_credit DECIMAL(15,2);
  IF p_tenant IS NOT NULL THEN
    SELECT IFNULL(-SUM(t.amount), 0) INTO v_credit
      FROM tenanthistory t JOIN codes c ON c.id = t.code
      WHERE t.tenantid = p_tenant AND t.id <> IFNULL(p_skip, 0)
        AND c.plusminus <> 0 AND t.amount < 0;
    -- Only rows whose figure changes are written, and their time stamps are kept.
    UPDATE tenanthistory th
      LEFT JOIN (SELECT t.id, t.amount,
                        SUM(t.amount) OVER (ORDER BY t.`date`, t.id) AS running
                   FROM tenanthistory t FORCE INDEX (TenantID) STRAIGHT_JOIN codes c ON c.id = t.code
                   WHERE t.tenantid = p_tenant AND t.id <> IFNULL(p_skip, 0)
                     AND c.plusminus <> 0 AND t.amount > 0) ch ON ch.id = th.id
      SET th.amount_owing = IF(ch.id IS NULL, NULL,
                               ROUND(LEAST(ch.amount, GREATEST(0, ch.running - v_credit)), 2)),
          th.lastchange = th.lastchange
      WHERE th.tenantid = p_tenant
        AND NOT (th.amount_owing <=> IF(ch.id IS NULL, NULL,
                                        ROUND(LEAST(ch.amount, GREATEST(0, ch.running - v_credit)), 2)));
  END IF;
END//

CREATE OR REPLACE PROCEDURE cash_post_tenant(IN p_tenant INT, IN p_date DATE)
  MODIFIES SQL DATA SQL SECURITY INVOKER
BEGIN
  DECLARE v_credit DECIMAL(15,2);
  DECLARE v_date DATE DEFAULT IFNULL(p_date, '1000-01-01');
  DECLARE v_period DATE DEFAULT DATE_FORMAT(IFNULL(p_date, '1000-01-01'), '%Y-%m-01');
  IF p_tenant IS NOT NULL THEN
    SELECT IFNULL(-SUM(t.amount), 0) INTO v_credit
      FROM tenanthistory t JOIN codes c ON c.id = t.code
      WHERE t.tenantid = p_tenant AND c.plusminus <> 0 AND t.amount < 0;
    INSERT INTO expenseentry (RecordID, ChartID, Amount, Description, RecordType, JobID,
                              buildingid, unitid, RecordID2, cam, companyid, `date`, period,
                              changedby, invoice_owner, extraexpenseentry_id)
      SELECT e.RecordID, e.ChartID, e.Amount, e.Description, e.RecordType, e.JobID,
             e.buildingid, e.unitid, e.RecordID2, e.cam, e.companyid,
             GREATEST(e.`date`, v_date), GREATEST(e.period, v_period),
             e.changedby, e.invoice_owner, e.ID
        FROM extraexpenseentry e
        JOIN (SELECT r.id FROM
                (SELECT t.id, t.amount, c.plusminus,
                        SUM(IF(c.plusminus <> 0 AND t.amount > 0, t.amount, 0))
                          OVER (ORDER BY t.`date`, t.id) AS running
                   FROM tenanthistory t FORCE INDEX (TenantID) STRAIGHT_JOIN codes c ON c.id = t.code
                   WHERE t.tenantid = p_tenant) r
               WHERE NOT (r.plusminus <> 0 AND r.amount > 0)
                  OR r.running <= v_credit + 0.005) settled ON settled.id = e.RecordID
        WHERE e.RecordType = 10
          AND NOT EXISTS (SELECT 1 FROM expenseentry x
                           WHERE x.extraexpenseentry_id = e.ID AND x.RecordType = 10);
  END IF;
END//
DELIMITER ;
