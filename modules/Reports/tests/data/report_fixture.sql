-- A small office for the reports that come with the program: one company, two
-- properties, four tenancies with their ledgers, two bank deposits, a customer
-- receipt, journal entries, a vendor invoice and its payment, a pay run, an
-- owner, queued direct payments, a tenant invoice, a deposit slip batch, a
-- purchase order and a CAM charge. The books agree: every tenancy's balance is
-- its ledger's sum and every document's lines sum to zero.
INSERT INTO companies (id, name, LegalName, Address, city, postal) VALUES
  (1, 'Maple Holdings', 'Maple Holdings Inc.', '1 Queen St', 'Ottawa', 'K1A 0A1');

INSERT INTO chartofaccounts (ID, AccountNumber, Name, AccountType, CompanyID, IsActive, management_fee) VALUES
  (10, '1000', 'Chequing Account', 'Bank', 1, 1, 0),
  (11, '1100', 'Rent Receivable', 'Accounts Receivable', 1, 1, 0),
  (12, '2000', 'Accounts Payable', 'Accounts Payable', 1, 1, 0),
  (13, '2100', 'Security Deposits Held', 'Other Current Liability', 1, 1, 0),
  (14, '2200', 'GST/HST Payable', 'Other Current Liability', 1, 1, 0),
  (15, '3000', 'Owner Equity', 'Equity', 1, 1, 0),
  (16, '4000', 'Rent Income', 'Income', 1, 1, 1),
  (17, '5000', 'Repairs and Maintenance', 'Expense', 1, 1, 0),
  (18, '5100', 'Wages', 'Expense', 1, 1, 0),
  (19, '2300', 'Payroll Deductions Payable', 'Other Current Liability', 1, 1, 0),
  (20, '4100', 'Laundry Income', 'Income', 1, 1, 0),
  (21, '5200', 'Snow Removal', 'Expense', 1, 1, 0),
  (22, '4200', 'CAM Recoveries', 'Income', 1, 1, 0);
INSERT INTO gst_types (chartid, type) VALUES (20, 0), (14, 1);

INSERT INTO buildings (id, name, Address, City, companyid, InDatabase, rentrecid, rentincomeid, otherrecid, bankid,
                       prop_custom1, prop_custom5, ap_id) VALUES
  (1, 'Maple Court', '12 Maple St', 'Ottawa', 1, 1, 11, 16, 11, 10, 13, 22, 12),
  (2, 'Birch Manor', '40 Birch Ave', 'Ottawa', 1, 1, 11, 16, 11, 10, 13, 22, 12);
INSERT INTO apts (ID, Name, BuildingID, TenantID, InDatabase, Bedroom, Rent) VALUES
  (101, '101', 1, 11, 1, 1, 1250.50), (102, '102', 1, 12, 1, 1, 980.00), (103, '103', 1, NULL, 1, 2, 1400.00),
  (201, '201', 2, 21, 1, 2, 1100.00), (202, 'C1', 2, 22, 1, 100, 2000.00);
INSERT INTO tenantinfo (ID, AptID, StartDate, Balance, RentCharge, ParkingCharge, ExtraCharge) VALUES
  (11, 101, '2025-06-01', 250.50, 1250.50, 50.00, 0), (12, 102, '2024-09-01', 980.00, 980.00, 0, 0),
  (21, 201, '2026-11-01', 500.00, 1100.00, 0, 25.00), (22, 202, '2026-01-01', 150.00, 2000.00, 0, 0);
INSERT INTO people (id, TenantID, LastName, FirstName, Type) VALUES
  (1101, 11, 'Tremblay', 'Ann', 'Primary'), (1102, 11, 'Tremblay', 'Marc', 'Other'),
  (1201, 12, 'Singh', 'Bob', 'Primary'), (2101, 21, 'Dubois', 'Carla', 'Primary'),
  (2201, 22, 'Corner Cafe', '', 'Primary');
INSERT INTO chargelist (ID, Name, separate) VALUES (31, 'Storage Locker', 0);
INSERT INTO chargetenant (ID, TenantID, ChargeID, Amount, name) VALUES (41, 12, 31, 15.00, 'Storage Locker');

-- The key deposit, as its type makes its codes: held on the property's first custom account.
INSERT INTO security_deposit (id, name, deposit_into) VALUES (5, 'Key deposit', 8);
INSERT INTO codes (ID, Name, PlusMinus, include_late, deposit, debit_type, credit_type) VALUES
  (101, 'To Key deposit', 1, 0, 5, 1, 8), (102, 'Key deposit Paid', 0, 0, 5, 7, 8),
  (103, 'From Key deposit', -1, 0, 5, 8, 1);

INSERT INTO deposits (ID, ItemNumber, Date, DepositID, Memo, companyid, period) VALUES
  (501, '12', '2026-10-05', 10, 'October rents', 1, '2026-10-01'),
  (502, '13', '2026-11-06', 10, 'November rents', 1, '2026-11-01');
INSERT INTO tenanthistory (ID, TenantID, OccupantID, Date, Code, Amount, Type, Notes, DepositID, chequenum, invoice_owner)
VALUES
  (1001, 11, 1101, '2026-10-01', 4, 1250.50, 'Charge', 'October rent', 0, NULL, 0),
  (1002, 11, 1101, '2026-10-03', 1, -1250.50, 'Cheque', '', 501, '123', 1),
  (1005, 11, 1101, '2026-10-03', 102, -150.00, 'Cash', 'Key deposit', 501, NULL, 0),
  (1003, 11, 1101, '2026-11-01', 4, 1250.50, 'Charge', 'November rent', 0, NULL, 0),
  (1004, 11, 1101, '2026-11-05', 1, -1000.00, 'Cheque', '', 502, '131', 1),
  (1011, 12, 1201, '2026-10-01', 4, 980.00, 'Charge', 'October rent', 0, NULL, 0),
  (1012, 12, 1201, '2026-10-02', 1, -980.00, 'Cash', '', 501, NULL, 1),
  (1013, 12, 1201, '2026-11-01', 4, 980.00, 'Charge', 'November rent', 0, NULL, 0),
  (1021, 21, 2101, '2026-11-01', 4, 1100.00, 'Charge', 'November rent', 0, NULL, 0),
  (1022, 21, 2101, '2026-11-20', 1, -600.00, 'Cheque', '', 0, '77', 0),
  (1031, 22, 2201, '2026-11-01', 4, 150.00, 'Charge', 'CAM November', 0, NULL, 0);
-- Each ledger row's two lines: charges on the receivable (the rent's and the other charges' alike) and
-- the income, payments on the bank (marked with their deposit) and the receivable, the key deposit held.
INSERT INTO expenseentry (RecordID, RecordType, RecordID2, ChartID, Amount, Description, buildingid, unitid, date,
                          companyid, period) VALUES
  (1001, 10, 0, 11, 1250.50, 'October rent', 1, 101, '2026-10-01', 1, '2026-10-01'),
  (1001, 10, 0, 16, -1250.50, 'October rent', 1, 101, '2026-10-01', 1, '2026-10-01'),
  (1002, 10, 501, 10, 1250.50, 'Payment', 1, 101, '2026-10-05', 1, '2026-10-01'),
  (1002, 10, 0, 11, -1250.50, 'Payment', 1, 101, '2026-10-05', 1, '2026-10-01'),
  (1005, 10, 501, 10, 150.00, 'Key deposit', 1, 101, '2026-10-05', 1, '2026-10-01'),
  (1005, 10, 0, 13, -150.00, 'Key deposit', 1, 101, '2026-10-05', 1, '2026-10-01'),
  (1003, 10, 0, 11, 1250.50, 'November rent', 1, 101, '2026-11-01', 1, '2026-11-01'),
  (1003, 10, 0, 16, -1250.50, 'November rent', 1, 101, '2026-11-01', 1, '2026-11-01'),
  (1004, 10, 502, 10, 1000.00, 'Payment', 1, 101, '2026-11-06', 1, '2026-11-01'),
  (1004, 10, 0, 11, -1000.00, 'Payment', 1, 101, '2026-11-06', 1, '2026-11-01'),
  (1011, 10, 0, 11, 980.00, 'October rent', 1, 102, '2026-10-01', 1, '2026-10-01'),
  (1011, 10, 0, 16, -980.00, 'October rent', 1, 102, '2026-10-01', 1, '2026-10-01'),
  (1012, 10, 501, 10, 980.00, 'Payment', 1, 102, '2026-10-05', 1, '2026-10-01'),
  (1012, 10, 0, 11, -980.00, 'Payment', 1, 102, '2026-10-05', 1, '2026-10-01'),
  (1013, 10, 0, 11, 980.00, 'November rent', 1, 102, '2026-11-01', 1, '2026-11-01'),
  (1013, 10, 0, 16, -980.00, 'November rent', 1, 102, '2026-11-01', 1, '2026-11-01'),
  (1021, 10, 0, 11, 1100.00, 'November rent', 2, 201, '2026-11-01', 1, '2026-11-01'),
  (1021, 10, 0, 16, -1100.00, 'November rent', 2, 201, '2026-11-01', 1, '2026-11-01'),
  (1022, 10, 0, 10, 600.00, 'Payment', 2, 201, '2026-11-20', 1, '2026-11-01'),
  (1022, 10, 0, 11, -600.00, 'Payment', 2, 201, '2026-11-20', 1, '2026-11-01'),
  (1031, 10, 0, 11, 150.00, 'CAM November', 2, 202, '2026-11-01', 1, '2026-11-01'),
  (1031, 10, 0, 22, -150.00, 'CAM November', 2, 202, '2026-11-01', 1, '2026-11-01');

-- A customer's cheque for the laundry machines, received into deposit 12.
INSERT INTO customers (ID, Name, CompanyID) VALUES (1, 'Suds Laundry Co.', 1);
INSERT INTO sales (ID, CustomerID, Address, Date, BuildingID, UnitID, ARChartID, ItemNumber, CompanyID, Name, paid,
                   period, memo) VALUES
  (601, 1, '5 Soap Rd', '2026-10-04', 1, 0, 11, 'R-7', 1, 'Suds Laundry Co.', 1, '2026-10-01', 'Laundry share');
INSERT INTO expenseentry (RecordID, RecordType, RecordID2, ChartID, Amount, Description, buildingid, unitid, date,
                          companyid, period) VALUES
  (601, 7, -1, 11, 339.00, 'Laundry share', 1, 0, '2026-10-04', 1, '2026-10-01'),
  (601, 7, 0, 20, -300.00, 'Laundry share', 1, 0, '2026-10-04', 1, '2026-10-01'),
  (601, 7, 0, 14, -39.00, 'HST', 1, 0, '2026-10-04', 1, '2026-10-01'),
  (501, 6, 601, 11, -339.00, 'Suds Laundry Co.', 1, 0, '2026-10-05', 1, '2026-10-01'),
  (501, 6, -1, 10, 339.00, 'Suds Laundry Co.', 1, 0, '2026-10-05', 1, '2026-10-01');

-- Journal entries: a repair paid from the bank, snow removal shared as a CAM charge, a monthly template.
INSERT INTO cam_charges (id, name) VALUES (1, 'Snow removal');
INSERT INTO generalledger (ID, ItemNumber, Date, BuildingID, UnitID, Memo, companyid, period) VALUES
  (701, '5', '2026-11-15', 1, 0, 'Furnace repair', 1, '2026-11-01'),
  (703, '6', '2026-11-18', 2, 0, 'Snow removal', 1, '2026-11-01');
INSERT INTO expenseentry (RecordID, RecordType, RecordID2, ChartID, Amount, Description, buildingid, unitid, date,
                          companyid, period, cam) VALUES
  (701, 4, 0, 17, 400.00, 'Furnace repair', 1, 0, '2026-11-15', 1, '2026-11-01', 0),
  (701, 4, 0, 10, -400.00, 'Furnace repair', 1, 0, '2026-11-15', 1, '2026-11-01', 0),
  (703, 4, 0, 21, 800.00, 'Snow removal', 2, 0, '2026-11-18', 1, '2026-11-01', 1),
  (703, 4, 0, 10, -800.00, 'Snow removal', 2, 0, '2026-11-18', 1, '2026-11-01', 0);
INSERT INTO generalledger_recur (ID, ItemNumber, Date, BuildingID, UnitID, Memo, companyid, period) VALUES
  (702, 'R1', '2026-12-01', 1, 0, 'Monthly pest control', 1, '2026-12-01');
INSERT INTO extraexpenseentry (RecordID, RecordType, RecordID2, ChartID, Amount, Description, buildingid, unitid, date,
                               companyid, period) VALUES
  (702, 4, 0, 17, 55.00, 'Pest control', 1, 0, '2026-12-01', 1, '2026-12-01'),
  (702, 4, 0, 10, -55.00, 'Pest control', 1, 0, '2026-12-01', 1, '2026-12-01');
INSERT INTO cam_information (id, prop_area, unit_area, area_percent, calc_type, calc_amount, amount, recordid,
                             tenantid, recordtype) VALUES (1, 2000, 500, 25, 1, 0, 0, 1, 22, 0);

-- A plumber's invoice with its tax, paid by cheque 1001 in a batch payment.
INSERT INTO vendors (id, VendorID, name, Address, City, CompanyID, IsActive, cheque_name) VALUES
  (801, 'ACE', 'Ace Plumbing', '9 Pipe Lane', 'Ottawa', 1, 1, 'Ace Plumbing Ltd.');
INSERT INTO invoices (id, VendorID, Address, Date, BuildingID, UnitID, APChartID, ItemNumber, CompanyID, Name, Paid,
                      due_date, period) VALUES
  (811, 801, '9 Pipe Lane', '2026-11-10', 1, 101, 12, 'INV-42', 1, 'Ace Plumbing', 1, '2026-12-10', '2026-11-01');
INSERT INTO payments (id, VendorID, Address, Memo, ItemNumber, Date, BuildingID, UnitID, ChartID, CompanyID, Name,
                      voided, payment_type, period, printed) VALUES
  (821, 801, '9 Pipe Lane', 'ACE', '1001', '2026-11-20', 1, 101, 10, 1, 'Ace Plumbing Ltd.', 0, 0, '2026-11-01', 1),
  (822, 0, '', 'Pay to 2026-11-30', '1002', '2026-11-30', 0, 0, 10, 1, 'Dan Leroux', 0, 1, '2026-11-01', 1),
  (823, 0, '', 'November distribution', '1003', '2026-11-30', 1, 0, 10, 1, 'Greenfield Investments', 0, 0,
   '2026-11-01', 1);
INSERT INTO payment_invoice (payment_id, invoice_id) VALUES (821, 811);
INSERT INTO batches (batch_id, recordtype, recordid) VALUES (31, 1, 821);
INSERT INTO expenseentry (RecordID, RecordType, RecordID2, ChartID, Amount, Description, buildingid, unitid, date,
                          companyid, period) VALUES
  (811, 3, 0, 17, 200.00, 'Leak repair', 1, 101, '2026-11-10', 1, '2026-11-01'),
  (811, 3, 0, 14, 26.00, 'HST', 1, 101, '2026-11-10', 1, '2026-11-01'),
  (811, 3, -1, 12, -226.00, 'Leak repair', 1, 101, '2026-11-10', 1, '2026-11-01'),
  (821, 1, 811, 12, 226.00, 'INV-42', 1, 101, '2026-11-20', 1, '2026-11-01'),
  (821, 1, -1, 10, -226.00, 'INV-42', 1, 101, '2026-11-20', 1, '2026-11-01'),
  (822, 1, 0, 18, 2000.00, 'Salary', 0, 0, '2026-11-30', 1, '2026-11-01'),
  (822, 1, 0, 19, -493.00, 'Source deductions', 0, 0, '2026-11-30', 1, '2026-11-01'),
  (822, 1, -1, 10, -1507.00, 'Net pay', 0, 0, '2026-11-30', 1, '2026-11-01'),
  (823, 1, 0, 15, 2000.00, 'November distribution', 1, 0, '2026-11-30', 1, '2026-11-01'),
  (823, 1, -1, 10, -2000.00, 'November distribution', 1, 0, '2026-11-30', 1, '2026-11-01');

-- A pay run of the caretaker.
INSERT INTO employees (id, active, first_name, name, companyid) VALUES (901, 1, 'Dan', 'Leroux', 1);
INSERT INTO payroll_entry (id, payment_id, employee_id, company_id, salary, fed_taxes, prov_taxes, ei, cpp, end_date)
VALUES (931, 822, 901, 1, 2000.00, 250.00, 100.00, 32.60, 110.40, '2026-11-30');

-- The owner of Maple Court, paying a 4% management fee.
INSERT INTO owners (ID, Name, LegalName, isactive, fee_min) VALUES (951, 'Greenfield Investments', 'Greenfield Inc.', 1, 0);
INSERT INTO owner_building (ID, building_id, owner_id, percent, fee_percent, fee_fixed, unit_id) VALUES
  (961, 1, 951, 100, 4, 0, 0);

-- Direct payments queued for the bank: the plumber's, and a tenant's pre-authorised rent.
INSERT INTO direct_banking (id, recordtype, recordid, amount, post_date, name, ref_id, batch_id, sundry, company_id)
VALUES (71, 1, 801, 226.00, '2026-11-20', 'Ace Plumbing', 'ACE', 0, 'Payment', 1),
       (72, 2, 11, 1250.50, '2026-12-01', 'Tremblay, Ann', '101', 0, 'Rent', 1),
       (73, 2, 12, 980.00, '2026-10-01', 'Singh, Bob', '102', 4, 'Rent', 1);

-- A cheque from a support agency that paid a tenant's rent.
INSERT INTO sales (ID, CustomerID, Address, Date, BuildingID, UnitID, ARChartID, ItemNumber, CompanyID, Name, paid,
                   period, memo) VALUES
  (602, 0, '', '2026-11-20', 2, 201, 11, '77', 1, 'Ontario Works', 0, '2026-11-01', 'Shelter allowance');
INSERT INTO sales_tenanthistory (sales_id, tenanthistory_id) VALUES (602, 1022);

-- An invoice sent to a tenant, and a deposit slip being entered.
INSERT INTO tenant_invoices (id, name, address, tax_amount, companyid, date, tenantid, itemnumber, due_date) VALUES
  (961, 'Carla Dubois', '201-40 Birch Ave', 0, 1, '2026-11-01', 21, '1', '2026-11-15');
INSERT INTO tenant_invoice_items (id, recordid, amount, description, date, recordid2) VALUES
  (962, 961, 1100.00, 'November rent', '2026-11-01', 1021);
INSERT INTO tenanthistory_check (deposit_date, companyid, buildingid, unitid, tenantid, tenant_name, amount, lmr,
                                 code, explanation, notes, batch) VALUES
  ('2026-11-27', 1, 2, 201, 21, 'Dubois, Carla', 500.00, 0, 0, 'Cheque 78', 'Cheque 78', '10:15:00'),
  ('2026-11-27', 1, 1, 102, 12, 'Singh, Bob', 995.00, 0, 0, 'Cash', 'Cash', '10:15:00'),
  ('2026-11-27', 1, 1, 101, 11, 'Tremblay, Ann', 250.50, 0, 0, 'Other batch', '', '11:00:00');

-- A purchase order waiting for its invoice.
INSERT INTO purchaseorders (ID, VendorID, address, Date, BuildingID, UnitID, APChartID, ItemNumber, CompanyID, Name,
                            IsClosed, shipto) VALUES
  (971, 801, '9 Pipe Lane', '2026-11-12', 1, 103, 12, 'PO-3', 1, 'Ace Plumbing', 0, 'Maple Court, unit 103');
INSERT INTO extraexpenseentry (RecordID, RecordType, RecordID2, ChartID, Amount, Description, buildingid, unitid, date,
                               companyid, period, Quantity, UnitPrice) VALUES
  (971, 3, 0, 17, 350.00, 'Water heater', 1, 103, '2026-11-12', 1, '2026-11-01', 1, 350.00),
  (971, 3, -1, 12, -350.00, 'Water heater', 1, 103, '2026-11-12', 1, '2026-11-01', 0, 0);

-- October's bank statement is reconciled.
UPDATE expenseentry SET Reconciled = 1, reconcile_date = '2026-10-31' WHERE ChartID = 10 AND date <= '2026-10-31';
