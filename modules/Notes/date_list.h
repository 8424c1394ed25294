#pragma once
// Picks the picture of a date field: today written in each of the user's date
// pictures, one entry per distinct text, sorted; the entry keeps its picture.

#include "platform/dialog.h"

class QListWidget;
class QPushButton;

class CDateList : public ht::Dialog {
    Q_OBJECT

public:
    explicit CDateList(QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    QPushButton* insertButton() const { return m_insert; }

    QString m_sPicture;  // after IDOK: the chosen picture; empty until then

protected:
    bool OnInitDialog() override;
    // Without a chosen entry the dialog stays open.
    void OnOK() override;

private:
    QListWidget* m_list;
    QPushButton* m_insert;
};
