-- 3.00.12: cheque layout positions, discount flag on charges, invoice links of ledger lines
CREATE TABLE IF NOT EXISTS cheque_style_alignment (
  id int not null auto_increment primary key,
  name varchar(255) NOT NULL DEFAULT '',
  position varchar(10) NOT NULL DEFAULT '',
  value varchar(10) NOT NULL DEFAULT 0
);
ALTER TABLE cheque_style_alignment ADD UNIQUE KEY IF NOT EXISTS name_position (name,position);
INSERT INTO cheque_style_alignment (name, position, value) VALUES
  ('company_information', 'left', '1cm'),
  ('company_information', 'top', '.5cm'),
  ('top_cheque_number', 'left', '17.5cm'),
  ('top_cheque_number', 'top', '.5cm'),
  ('bank_information_top', 'left', '7.8cm'),
  ('bank_information_top', 'top', '1cm'),
  ('date_text', 'left', '15.2cm'),
  ('date_text', 'top', '2cm'),
  ('date', 'left', '16cm'),
  ('date', 'top', '2cm'),
  ('pay_text', 'left', '1cm'),
  ('pay_text', 'top', '4.8cm'),
  ('signature_line', 'left', '13cm'),
  ('signature_line', 'top', '5cm'),
  ('amount_words', 'left', '2cm'),
  ('amount_words', 'top', '3.5cm'),
  ('dollar_sign', 'left', '14.9cm'),
  ('dollar_sign', 'top', '3.45cm'),
  ('amount', 'left', '15.4cm'),
  ('amount', 'top', '3.4cm'),
  ('payee_info', 'left', '3cm'),
  ('payee_info', 'top', '5.1cm'),
  ('memo', 'left', '1.5cm'),
  ('memo', 'top', '6.25cm'),
  ('micr_1', 'left', '3.4836cm'),
  ('micr_1', 'top', '7.77cm'),
  ('micr_2', 'left', '6.99cm'),
  ('micr_2', 'top', '7.77cm'),
  ('micr_3', 'left', '10.79cm'),
  ('micr_3', 'top', '7.77cm');
ALTER TABLE chargelist ADD COLUMN IF NOT EXISTS include_discount TINYINT NOT NULL DEFAULT 1;
CREATE TABLE IF NOT EXISTS expenseentry_invoices (
  expenseentry_id int NOT NULL,
  invoice_id INT NOT NULL,
  PRIMARY KEY (invoice_id,expenseentry_id)
);
ALTER TABLE tenanthistory_group ADD KEY IF NOT EXISTS tenanthistory_id (tenanthistory_id);
UPDATE tenanthistory t,expenseentry e SET t.locked_edit=1 where recordtype=10 and recordid=t.id and reconciled=2;
