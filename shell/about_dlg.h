#pragma once
// The About box: the program's picture, its version and the database
// connector in use.

#include "platform/dialog.h"

class CAboutDlg : public ht::Dialog {
    Q_OBJECT

public:
    explicit CAboutDlg(const QString& connectorName, QWidget* parent = nullptr);

    // "Version: " and the client's version, then the connector under the program's name.
    static QString versionText(const QString& connectorName);
    QString text() const;

private:
    class QLabel* m_text;
};
