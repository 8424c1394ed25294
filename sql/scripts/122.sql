-- 2.08.12: legal form types and one form per name and province
ALTER TABLE legalforms ADD COLUMN IF NOT EXISTS type int NOT NULL DEFAULT 0;
UPDATE legalforms SET type=-1 WHERE pdfname='N4';
UPDATE legalforms SET type=-2 WHERE pdfname='N1';
UPDATE legalforms SET type=-3 WHERE pdfname IN ('L1','L2','L3','L4','L5','L6','L7','L8','L9');
ALTER TABLE legalforms ADD UNIQUE KEY IF NOT EXISTS name_province (pdfname,province);
