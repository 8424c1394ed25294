#pragma once
// The list of parking spots. Its rows read as the spot's name, a space and a
// one-character code in parentheses ("P12 (I)"); renaming keeps the code.
// Instantiated for the parking record.

#include "controls/db_cbox.h"
#include "core/property/parking.h"

#include <QRegularExpression>

template <class T>
class CParkingListOf : public CDBCBox<T> {
public:
    explicit CParkingListOf(QWidget* parent = nullptr) : CDBCBox<T>(parent)
    {
        this->m_sTable = ht::trustedSql("Parking");
        this->m_bReloadOnWrite = false;
    }

    // A spot's text: its location for mode 1, its name otherwise.
    virtual QString GetText(const T& spot, int mode) const { return mode == 1 ? spot.location : spot.name; }

    // Renames the name part of the row by the spot's ID; a row without the code is renamed whole.
    void OnSubmenuRename() override
    {
        const int row = this->currentIndex();
        if (row < 0)
            return;
        static const QRegularExpression coded(QStringLiteral("^(.*) \\((.)\\)$"));
        const QRegularExpressionMatch match = coded.match(this->itemText(row));
        if (!match.hasMatch()) {
            CDBList::OnSubmenuRename();
            return;
        }
        this->setItemText(row, match.captured(1));
        CDBList::OnSubmenuRename();
        const int at = this->currentIndex();
        this->setItemText(at, this->itemText(at) + QStringLiteral(" (") + match.captured(2) + QLatin1Char(')'));
    }
};

using CParkingList = CParkingListOf<PARKING>;
