#pragma once
// A page of the field-renaming view: it loads its names from the session and
// writes them into the view's one transaction.

#include <QWidget>

class DBPERM;

namespace ht {
class TransactionScope;
}

class CRenameTabParent : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Writes the page's names; false when a statement failed (the transaction then fails).
    virtual bool Save(ht::TransactionScope& scope) = 0;
    // Shows the stored names; without a session nothing.
    virtual void Load(DBPERM* session) = 0;

protected:
    DBPERM* m_db = nullptr;  // not owned
};
