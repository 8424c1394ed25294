#pragma once
// The session's query log: "ht.log" in the per-user application-data folder,
// written while the DWORD "DebugMode" under the Options key is non-zero.

#include <QString>

namespace ht {

class QueryLog {
public:
    // Read on every use, so the log can be switched on while the program runs.
    static bool enabled();
    // Appends one line (the line end is added here).
    static void append(const QString& line);
    // The local date and time as the log writes it ("2024-05-01 13:07").
    static QString timeStamp();
};

}  // namespace ht
