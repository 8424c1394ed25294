#pragma once
// The list pane: a list that the active view fills with its rows, narrowed by
// a search box; picking a row tells the view. The rows as the view gave them
// are kept, so each search starts from them.

#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QWidget>

#include <vector>

class QLineEdit;

// The pane's list, with the view whose rows it shows: that view is told what
// is picked.
class CHTItemList : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

    QPointer<QWidget> owner;
};

class CListWnd : public QWidget {
    Q_OBJECT

public:
    explicit CListWnd(QWidget* parent = nullptr);

    CHTItemList* list() const { return m_list; }
    QLineEdit* searchBox() const { return m_search; }
    QWidget* owner() const { return m_list->owner; }
    void setOwner(QWidget* owner) { m_list->owner = owner; }

    // Asks the view to fill the list, keeps its rows and clears the search;
    // the view's answer.
    int FillFromView(QWidget* view);
    // Rows and columns gone.
    void clearList();

    // Lower case of A to Z only, as the search compares.
    static QString searchLower(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Row {
        int data = 0;
        QStringList texts;
    };

    void search(const QString& text);
    // Tells the view the row picked.
    void tell(const QModelIndex& row);

    CHTItemList* m_list;
    QLineEdit* m_search;
    // The row a selection change has just told, whose focus follows.
    QPersistentModelIndex m_justSelected;
    std::vector<Row> m_snapshot;
};
