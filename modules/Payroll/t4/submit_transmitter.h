#pragma once
// Who files the office's T4 returns: kept as office settings (the options
// table), read from the session's settings and written through UpdateDefaults.

#include "modules/Payroll/t4/t4_records.h"

class DBPERM;

namespace payroll {

T4Transmitter loadT4Transmitter(const DBPERM& session);
// All or nothing; the session's settings change when it is stored.
bool saveT4Transmitter(DBPERM& session, const T4Transmitter& transmitter);

}  // namespace payroll
