-- The schema of database @db as stable text, one line per table, view, column,
-- key, trigger and routine, for comparing a database with the checked-in
-- description (schema_3.00.35.txt). Bodies are on one line, line ends as \n.
-- To write the description of a database, e.g. the test template:
--   { echo "SET @db='ht_template';"; cat modules/Onvarda/tests/data/schema_description.sql; } |
--     mariadb --defaults-extra-file="$HT_TEST_DB_CNF" -N -B -r > modules/Onvarda/tests/data/schema_3.00.35.txt
SELECT CONCAT('table ', LOWER(table_name), ' engine=', IFNULL(engine, ''), ' collation=', IFNULL(table_collation, ''))
  FROM information_schema.tables WHERE table_schema = @db AND table_type = 'BASE TABLE'
  ORDER BY BINARY LOWER(table_name);
SELECT CONCAT('view ', LOWER(table_name), ': ', REPLACE(IFNULL(view_definition, ''), CONCAT('`', @db, '`.'), ''))
  FROM information_schema.views WHERE table_schema = @db
  ORDER BY BINARY LOWER(table_name);
SELECT CONCAT('column ', LOWER(table_name), '.', column_name, ' #', ordinal_position, ' ', column_type,
              IF(is_nullable = 'YES', ' null', ' not null'),
              IF(column_default IS NULL, '', CONCAT(' default ', column_default)),
              IF(extra = '', '', CONCAT(' ', extra)),
              IF(collation_name IS NULL, '', CONCAT(' ', collation_name)))
  FROM information_schema.columns WHERE table_schema = @db
  ORDER BY BINARY LOWER(table_name), ordinal_position;
SELECT CONCAT('key ', LOWER(table_name), '.', index_name, IF(non_unique = 0, ' unique', ''), ' ', index_type, ' (',
              GROUP_CONCAT(CONCAT(column_name, IFNULL(CONCAT('(', sub_part, ')'), '')) ORDER BY seq_in_index SEPARATOR ','),
              ')')
  FROM information_schema.statistics WHERE table_schema = @db
  GROUP BY table_name, index_name, non_unique, index_type
  ORDER BY BINARY LOWER(table_name), BINARY index_name;
SELECT CONCAT('trigger ', trigger_name, ' ', action_timing, ' ', event_manipulation, ' on ', LOWER(event_object_table),
              ' #', action_order, ': ', REPLACE(REPLACE(action_statement, '\r', ''), '\n', '\\n'))
  FROM information_schema.triggers WHERE trigger_schema = @db
  ORDER BY BINARY trigger_name;
SELECT CONCAT('routine ', r.routine_type, ' ', r.routine_name, '(',
              IFNULL((SELECT GROUP_CONCAT(CONCAT_WS(' ', p.parameter_mode, p.parameter_name, p.dtd_identifier)
                                          ORDER BY p.ordinal_position SEPARATOR ', ')
                        FROM information_schema.parameters p
                       WHERE p.specific_schema = r.routine_schema AND p.specific_name = r.routine_name
                         AND p.routine_type = r.routine_type AND p.ordinal_position > 0), ''),
              ')', IF(r.routine_type = 'FUNCTION', CONCAT(' returns ', r.dtd_identifier), ''), ': ',
              REPLACE(REPLACE(IFNULL(r.routine_definition, ''), '\r', ''), '\n', '\\n'))
  FROM information_schema.routines r WHERE r.routine_schema = @db
  ORDER BY r.routine_type, BINARY r.routine_name;
