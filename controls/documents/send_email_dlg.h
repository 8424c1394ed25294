#pragma once
// Asks for the address to mail a note to. The caller may preset the address
// and reads it after OK; nothing is checked here.

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QLineEdit;

class CSendEmailDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSendEmailDlg(QWidget* parent = nullptr);

    void accept() override;

    QLineEdit* addressEdit() const { return m_edit; }
    QDialogButtonBox* buttons() const { return m_buttons; }

    QString m_strEmail;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_edit;
    QDialogButtonBox* m_buttons;
};
