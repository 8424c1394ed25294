#pragma once
// The edit part of a record combo box: a double-click on its text asks the
// box to open the selected record's editor when double-clicking is switched on.

#include <QObject>

class CDBList;
class QLineEdit;

class CDBCBox_Edit : public QObject {
    Q_OBJECT

public:
    explicit CDBCBox_Edit(CDBList* box);

    // Watches `edit`; once per box.
    void Attach(QLineEdit* edit);
    bool IsAttached() const { return m_edit != nullptr; }

    bool m_bDClick = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CDBList* m_box;
    QLineEdit* m_edit = nullptr;
};
