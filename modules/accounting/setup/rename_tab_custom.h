#pragma once
// The names and types of the ten custom fields of one kind of record
// (tenants, occupants, buildings, units, vendors, payroll, owners).

#include "modules/accounting/setup/rename_tab_parent.h"

#include <QString>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;

class CRenameTabCustom : public CRenameTabParent {
    Q_OBJECT

public:
    static constexpr int kFields = 10;

    // `family` is the labels' record type, `caption` the record's name in the page's note.
    CRenameTabCustom(int family, const QString& caption, QWidget* parent = nullptr);

    bool Save(ht::TransactionScope& scope) override;
    void Load(DBPERM* session) override;

    int family() const { return m_family; }

    QLabel* note = nullptr;
    std::array<QLineEdit*, kFields> nameEdits{};
    std::array<QComboBox*, kFields> typeCombos{};

private:
    int m_family;
    // A stored type the list does not offer is written back as it was read.
    std::array<int, kFields> m_storedTypes{};
};
