-- 2.08.40: notes attached to messages, owners of single units, GST account types
CREATE TABLE IF NOT EXISTS messages_notes (
  message_id int,
  note_id int
);
ALTER TABLE owner_building ADD COLUMN IF NOT EXISTS unit_id int NOT NULL DEFAULT 0;
CREATE TABLE IF NOT EXISTS gst_types (
  chartid int(11) NOT NULL DEFAULT '0',
  type tinyint(4) NOT NULL DEFAULT '0',
  KEY chartid (chartid),
  KEY type (chartid)
);
