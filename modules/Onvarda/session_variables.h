#pragma once
// The user variables that a step's finished statements left on the
// connection, kept in the upgrade log so that a resumed step goes on with the
// values they had then instead of computing them again from today's data.

#include <QMap>
#include <QString>
#include <QStringList>

class DBPERM;

namespace ht::onvarda {

class SessionVariables {
public:
    // The saved form (toText); lines that cannot be restored safely are dropped.
    static SessionVariables fromText(const QString& text);
    QString toText() const;

    // Reads the current values of `names` from the session; false when the query failed.
    bool capture(DBPERM& session, const QStringList& names);
    // One SET statement giving every saved variable its value back; empty when there are none.
    QString restoreStatement() const;

    bool isEmpty() const { return m_values.isEmpty(); }

private:
    struct Value {
        QString kind;       // null, int, decimal, real or string
        QString text;       // the number; for a string its bytes in hex
        QString charset;    // strings only
        QString collation;  // strings only
    };
    static bool valid(const QString& name, const Value& value);

    QMap<QString, Value> m_values;  // by lower-case name
};

}  // namespace ht::onvarda
