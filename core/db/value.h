#pragma once

#include <QString>

// One value of a row. It holds its own (implicitly shared) text, so it stays
// valid after its row or result is gone. A null value (SQL NULL, a missing
// column, an index beyond the row) reads as empty text, 0, 0.0 and false.
class CValue {
public:
    CValue() = default;
    explicit CValue(const QString& text) : m_text(text), m_null(false) {}
    explicit CValue(QString&& text) noexcept : m_text(std::move(text)), m_null(false) {}

    bool isNull() const { return m_null; }
    const QString& str() const { return m_text; }
    const QString& cstr() const { return m_text; }
    operator QString() const { return m_text; }

    int intVal() const;
    int longVal() const;  // the system's long is 32 bits
    double doubleVal() const;
    bool boolVal() const;

private:
    QString m_text;
    bool m_null = true;
};
