-- Stored functions and procedures that the program and the schema scripts call
DELIMITER //

-- Date of Easter Sunday of a year (Gregorian calendar).
CREATE OR REPLACE FUNCTION EasterDay(p_year INT) RETURNS DATE
  DETERMINISTIC NO SQL SQL SECURITY INVOKER
BEGIN
  DECLARE a, b, c, d, e, f, g, h, i, k, l, m, n INT;
  IF p_year IS NULL OR p_year < 1583 OR p_year > 9999 THEN
    RETURN NULL;
  END IF;
  SET a = p_year MOD 19;
  SET b = p_year DIV 100;
  SET c = p_year MOD 100;
  SET d = b DIV 4;
  SET e = b MOD 4;
  SET f = (b + 8) DIV 25;
  SET g = (b - f + 1) DIV 3;
  SET h = (19 * a + b - d - g + 15) MOD 30;
  SET i = c DIV 4;
  SET k = c MOD 4;
  SET l = (32 + 2 * e + 2 * i - h - k) MOD 7;
  SET m = (a + 11 * h + 22 * l) DIV 451;
  SET n = h + l - 7 * m + 114;
  RETURN MAKEDATE(p_year, 1) + INTERVAL (n DIV 31) - 1 MONTH + INTERVAL (n MOD 31) DAY;
END//

-- The p_n-th day (1 = the first) on or after p_from that falls on p_weekday,
-- numbered as DAYOFWEEK does: 1 Sunday, 2 Monday ... 7 Saturday.
CREATE OR REPLACE FUNCTION GetWeekdayDate(p_n INT, p_weekday INT, p_from DATE) RETURNS DATE
  DETERMINISTIC NO SQL SQL SECURITY INVOKER
BEGIN
  IF p_n IS NULL OR p_weekday IS NULL OR p_from IS NULL
     OR p_n < 1 OR p_weekday < 1 OR p_weekday > 7 THEN
    RETURN NULL;
  END IF;
  RETURN p_from + INTERVAL ((p_weekday - DAYOFWEEK(p_from) + 7) MOD 7) + 7 * (p_n - 1) DAY;
END//

-- Working days (Monday to Friday) from p_from to p_to, both ends counted;
-- 0 when p_to lies before p_from. Holidays are not taken off here.
CREATE OR REPLACE FUNCTION GetWorkingDays(p_from DATE, p_to DATE) RETURNS INT
  DETERMINISTIC NO SQL SQL SECURITY INVOKER
BEGIN
  DECLARE total, days, first_day, i INT;
  IF p_from IS NULL OR p_to IS NULL THEN
    RETURN NULL;
  END IF;
  IF p_to < p_from THEN
    RETURN 0;
  END IF;
  SET days = DATEDIFF(p_to, p_from) + 1;
  SET total = (days DIV 7) * 5;
  SET first_day = WEEKDAY(p_from);
  SET i = 0;
  WHILE i < days MOD 7 DO
    IF (first_day + i) MOD 7 < 5 THEN
      SET total = total + 1;
    END IF;
    SET i = i + 1;
  END WHILE;
  RETURN total;
END//

-- Recomputes tenanthistory.amount_owing for every row of a tenancy: the part of
-- each charge not yet covered by the tenancy's credits, credits settling the
-- oldest charges first (by date, then id). Only rows whose code moves the
-- balance (plusminus other than 0) count; other rows and the row p_skip (one
-- about to be removed or rewritten) hold NULL.
-- The ledger rows are read for the update, so they are locked as they are
-- read: by the tenancy's index first, so that only the tenancy's own rows are
-- locked. Read through the codes first, the locks took every tenancy's rows
-- of those codes, and two clients posting to tenancies of their own met.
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

-- After a ledger row was added or changed.
CREATE OR REPLACE PROCEDURE amount_owing_add(IN p_id INT)
  MODIFIES SQL DATA SQL SECURITY INVOKER
BEGIN
  DECLARE v_tenant INT DEFAULT NULL;
  SELECT tenantid INTO v_tenant FROM tenanthistory WHERE id = p_id;
  CALL amount_owing_tenant(v_tenant, NULL);
END//

-- Before a ledger row is deleted or rewritten: its tenancy's figures are
-- computed without it.
CREATE OR REPLACE PROCEDURE amount_owing_delete(IN p_id INT)
  MODIFIES SQL DATA SQL SECURITY INVOKER
BEGIN
  DECLARE v_tenant INT DEFAULT NULL;
  SELECT tenantid INTO v_tenant FROM tenanthistory WHERE id = p_id;
  CALL amount_owing_tenant(v_tenant, p_id);
END//

-- After a monthly charge run: every tenancy with a row in the run's batch
-- (batch rows of record type 3 name ledger rows), as amount_owing_tenant
-- computes it, all tenancies in one statement.
CREATE OR REPLACE PROCEDURE amount_owing_add_batch(IN p_batch INT)
  MODIFIES SQL DATA SQL SECURITY INVOKER
BEGIN
  UPDATE tenanthistory th
    JOIN (SELECT DISTINCT t.tenantid FROM batches b JOIN tenanthistory t ON t.id = b.recordid
           WHERE b.batch_id = p_batch AND b.recordtype = 3) bt ON bt.tenantid = th.tenantid
    LEFT JOIN (SELECT t.tenantid, CAST(-SUM(t.amount) AS DECIMAL(15,2)) AS credit
                 FROM tenanthistory t JOIN codes c ON c.id = t.code
                 WHERE c.plusminus <> 0 AND t.amount < 0
                   AND t.tenantid IN (SELECT t2.tenantid FROM batches b2 JOIN tenanthistory t2 ON t2.id = b2.recordid
                                       WHERE b2.batch_id = p_batch AND b2.recordtype = 3)
                 GROUP BY t.tenantid) cr ON cr.tenantid = th.tenantid
    LEFT JOIN (SELECT t.id, t.amount,
                      SUM(t.amount) OVER (PARTITION BY t.tenantid ORDER BY t.`date`, t.id) AS running
                 FROM tenanthistory t JOIN codes c ON c.id = t.code
                 WHERE c.plusminus <> 0 AND t.amount > 0
                   AND t.tenantid IN (SELECT t2.tenantid FROM batches b2 JOIN tenanthistory t2 ON t2.id = b2.recordid
                                       WHERE b2.batch_id = p_batch AND b2.recordtype = 3)) ch ON ch.id = th.id
    SET th.amount_owing = IF(ch.id IS NULL, NULL,
                             ROUND(LEAST(ch.amount, GREATEST(0, ch.running - IFNULL(cr.credit, 0))), 2)),
        th.lastchange = th.lastchange
    WHERE NOT (th.amount_owing <=> IF(ch.id IS NULL, NULL,
                                      ROUND(LEAST(ch.amount, GREATEST(0, ch.running - IFNULL(cr.credit, 0))), 2)));
END//

-- Cash-basis books: a company on the cash basis keeps the ledger lines of its
-- tenant transactions pending in extraexpenseentry. This posts into
-- expenseentry the pending lines of one tenancy that cash has settled: every
-- row that is not a balance charge (payments and credits) at once, and each
-- charge once the tenancy's credits cover it in full, oldest charges first.
-- A posted line keeps the link to its pending line (extraexpenseentry_id), so
-- no pending line is posted twice; it is dated no earlier than p_date and
-- falls in that date's period at the earliest. The ledger rows are read by
-- the tenancy's index first, as in amount_owing_tenant, so that only the
-- tenancy's own rows are locked.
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

-- After a tenant transaction was posted (its ledger row id).
CREATE OR REPLACE PROCEDURE add_transaction_cash(IN p_id INT)
  MODIFIES SQL DATA SQL SECURITY INVOKER
BEGIN
  DECLARE v_tenant INT DEFAULT NULL;
  DECLARE v_date DATE DEFAULT NULL;
  SELECT tenantid, `date` INTO v_tenant, v_date FROM tenanthistory WHERE id = p_id;
  CALL cash_post_tenant(v_tenant, v_date);
END//

-- After a monthly charge run: the run's charges that existing credits already
-- cover are posted with their own dates, as cash_post_tenant posts them
-- without a date, all tenancies of the batch in one statement.
CREATE OR REPLACE PROCEDURE add_charge_cash_batch(IN p_batch INT)
  MODIFIES SQL DATA SQL SECURITY INVOKER
BEGIN
  INSERT INTO expenseentry (RecordID, ChartID, Amount, Description, RecordType, JobID,
                            buildingid, unitid, RecordID2, cam, companyid, `date`, period,
                            changedby, invoice_owner, extraexpenseentry_id)
    SELECT e.RecordID, e.ChartID, e.Amount, e.Description, e.RecordType, e.JobID,
           e.buildingid, e.unitid, e.RecordID2, e.cam, e.companyid,
           GREATEST(e.`date`, DATE '1000-01-01'), GREATEST(e.period, DATE '1000-01-01'),
           e.changedby, e.invoice_owner, e.ID
      FROM extraexpenseentry e
      JOIN (SELECT r.id FROM
              (SELECT t.id, t.tenantid, t.amount, c.plusminus,
                      SUM(IF(c.plusminus <> 0 AND t.amount > 0, t.amount, 0))
                        OVER (PARTITION BY t.tenantid ORDER BY t.`date`, t.id) AS running
                 FROM tenanthistory t JOIN codes c ON c.id = t.code
                 WHERE t.tenantid IN (SELECT t2.tenantid FROM batches b2 JOIN tenanthistory t2 ON t2.id = b2.recordid
                                       WHERE b2.batch_id = p_batch AND b2.recordtype = 3)) r
              LEFT JOIN (SELECT t.tenantid, CAST(-SUM(t.amount) AS DECIMAL(15,2)) AS credit
                           FROM tenanthistory t JOIN codes c ON c.id = t.code
                           WHERE c.plusminus <> 0 AND t.amount < 0
                           GROUP BY t.tenantid) cr ON cr.tenantid = r.tenantid
             WHERE NOT (r.plusminus <> 0 AND r.amount > 0)
                OR r.running <= IFNULL(cr.credit, 0) + 0.005) settled ON settled.id = e.RecordID
      LEFT JOIN (SELECT DISTINCT x.extraexpenseentry_id FROM expenseentry x
                  WHERE x.RecordType = 10 AND x.extraexpenseentry_id <> 0) posted
        ON posted.extraexpenseentry_id = e.ID
      WHERE e.RecordType = 10 AND posted.extraexpenseentry_id IS NULL
      ORDER BY e.ID;
END//

DELIMITER ;
