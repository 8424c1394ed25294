#pragma once
// The list pane: a list that the active view fills with its rows, narrowed by
// a search box; picking a row tells the view. The rows as the view gave them
// are kept, so each search starts from them.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QLineEdit;
class QTreeWidget;

class CListWnd : public QWidget {
    Q_OBJECT

public:
    explicit CListWnd(QWidget* parent = nullptr);

    QTreeWidget* list() const { return m_list; }
    QLineEdit* searchBox() const { return m_search; }
    QWidget* owner() const { return m_owner; }
    void setOwner(QWidget* owner) { m_owner = owner; }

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
    void picked();

    QTreeWidget* m_list;
    QLineEdit* m_search;
    QPointer<QWidget> m_owner;
    std::vector<Row> m_snapshot;
};
