-- 2.08.21: recurring payment templates and their scheduled items
CREATE TABLE IF NOT EXISTS payments_recur LIKE payments;
CREATE TABLE IF NOT EXISTS futureitems_payment (
  payment_id int NOT NULL DEFAULT 0,
  future_id int NOT NULL DEFAULT 0,
  KEY payment_id (payment_id),
  KEY future_id (future_id)
);
