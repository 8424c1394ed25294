-- 3.00.08: hide the fifth custom property field
UPDATE visible_fields SET visible=0 where field_name='custom5';
