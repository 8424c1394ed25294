/*
 * Edits the names and types of one record kind's custom fields; the family number given at
 * construction selects its rows in the labels table. Load copies the stored rows into the controls
 * and remembers their types in m_storedTypes. Save writes every field in one statement within the
 * caller's transaction, falling back on the remembered type where the list has no selection.
 */
#include "modules/accounting/setup/rename_tab_custom.h"

#include "core/db/dbperm.h"
#include "core/db/transaction_scope.h"
#include "core/records/sql_compose.h"
#include "core/records/sql_statement.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// The field types in the order of their stored numbers.
const char* const kRenameFieldTypes[] = {"None", "Text", "Number", "Currency", "Date", "Checkbox"};

}  // namespace

// Types start at "None", which is what a field without a stored row is saved with unless the user
// picks another.
CRenameTabCustom::CRenameTabCustom(int family, const QString& caption, QWidget* parent)
    : CRenameTabParent(parent), m_family(family)
{
    note = new QLabel(tr("Type in the names for custom ") + caption + tr(" fields."), this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Field Name"), this), 0, 0);
    grid->addWidget(new QLabel(tr("Field Type"), this), 0, 1);
    for (int i = 0; i < kFields; ++i) {
        nameEdits[size_t(i)] = new QLineEdit(this);
        nameEdits[size_t(i)]->setMaxLength(50);
        typeCombos[size_t(i)] = new QComboBox(this);
        for (const char* type : kRenameFieldTypes)
            typeCombos[size_t(i)]->addItem(tr(type));
        typeCombos[size_t(i)]->setCurrentIndex(0);
        // Row 0 holds the headings, so field 0 sits in row 1.
        grid->addWidget(nameEdits[size_t(i)], i + 1, 0);
        grid->addWidget(typeCombos[size_t(i)], i + 1, 1);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(grid);
    layout->addStretch();
}

void CRenameTabCustom::Load(DBPERM* session)
{
    m_db = session;
    if (!m_db)
        return;
    CResultSet result =
        m_db->MakeResultSet(ht::sql("SELECT label, field_type, recordid FROM labels WHERE recordtype = ?", m_family));
    while (CRow row = result.GetNextRow()) {
        const int field = row("recordid").intVal();
        // Rows beyond the ten fields are neither shown nor rewritten by Save, which writes records
        // 0 to 9.
        if (field < 0 || field >= kFields)
            continue;
        const int type = row("field_type").intVal();
        nameEdits[size_t(field)]->setText(row("label").str());
        m_storedTypes[size_t(field)] = type;
        // Type 3 selects "Currency"; a type of 9 has no entry, so the list shows no selection and
        // Save can tell that nothing was chosen.
        typeCombos[size_t(field)]->setCurrentIndex(type >= 0 && type < typeCombos[size_t(field)]->count() ? type : -1);
    }
}

// All ten fields, empty ones too: an empty name is a field not in use. What
// else a field's row holds (its list of choices) stays.
bool CRenameTabCustom::Save(ht::TransactionScope& scope)
{
    std::vector<ht::SqlFragment> tuples;
    for (int i = 0; i < kFields; ++i) {
        const int chosen = typeCombos[size_t(i)]->currentIndex();
        // With a stored type of 9 and no choice made, 9 is written back; picking "Date" writes 4
        // instead.
        tuples.push_back(ht::sql("(?, ?, ?, ?)", m_family, i, nameEdits[size_t(i)]->text(),
                                 chosen >= 0 ? chosen : m_storedTypes[size_t(i)]));
    }
    // The ten tuples go in as one list, for family 2 from (2, 0, ...) to (2, 9, ...). Only name
    // and type are updated in rows that exist.
    return scope.run(ht::sql("INSERT INTO labels (recordtype, recordid, label, field_type) VALUES ? ON DUPLICATE KEY "
                             "UPDATE label = VALUES(label), field_type = VALUES(field_type)",
                             ht::joined(tuples, ", ")));
}
