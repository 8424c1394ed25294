/*
 * Shows a view's rows in a list with a search box above it. FillFromView() lets the view fill the
 * list, then copies the rows into m_snapshot. From then on search() rebuilds the list from that
 * copy at each change of the text, so filtering does not ask the view for its rows again. Picks go
 * back to the list's owner through OnListPane(): code 1 with the row's number for a pick, 2 before
 * a rebuild and 3 after it.
 */
#include "shell/list_wnd.h"

#include "platform/view_interface.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QValidator>
#include <QVariant>

namespace {

ht::ViewInterface* listOwnerView(QWidget* owner) { return owner ? ht::viewOf(owner) : nullptr; }

// The search box takes no more text than its width shows: it never scrolls.
class FitsTheBox : public QValidator {
public:
    explicit FitsTheBox(QLineEdit* box) : QValidator(box), m_box(box) {}
    State validate(QString& input, int&) const override
    {
        const QMargins margins = m_box->textMargins();
        const int frame = m_box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_box);
        // Inside the frame and the margins: the edit's own margin each side, and the caret.
        const int room = m_box->contentsRect().width() - 2 * frame - margins.left() - margins.right() - 2 * 2 - 1;
        // Invalid makes the line edit refuse the typed character. A contents width of 200 with a
        // frame of 2 and no text margins leaves 200 - 4 - 4 - 1 = 191 pixels.
        return m_box->fontMetrics().horizontalAdvance(input) <= room ? Acceptable : Invalid;
    }

private:
    QLineEdit* m_box;
};

}  // namespace

CListWnd::CListWnd(QWidget* parent) : QWidget(parent), m_list(new CHTItemList(this)), m_search(new QLineEdit(this))
{
    m_list->setObjectName(QStringLiteral("1205"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setColumnCount(0);
    m_search->setObjectName(QStringLiteral("1206"));
    m_search->setValidator(new FitsTheBox(m_search));
    auto* label = new QLabel(QStringLiteral("Search"), this);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setGeometry(0, 0, 50, 25);
    connect(m_search, &QLineEdit::textChanged, this, &CListWnd::search);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                // A change that only deselects brings no new indexes, and the view is not told of
                // it.
                if (selected.indexes().isEmpty())
                    return;
                // Column 0 stands for the whole row, so the comparison below holds whichever
                // column becomes current.
                m_justSelected = selected.indexes().front().siblingAtColumn(0);
                tell(m_justSelected);
            });
    // The focus coming back to the selected row tells the view again, as a
    // pick; the focus that only follows a new selection was told above.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        const bool told = current.isValid() && current.siblingAtColumn(0) == m_justSelected;
        // The mark serves for one change of the current row; left in place, it would silence a
        // later return to the same row.
        m_justSelected = QPersistentModelIndex();
        if (!told && current.isValid() && m_list->selectionModel()->isSelected(current))
            tell(current);
    });
}

// The label stays at the top left; the search box takes the rest of the top
// row and the list everything below it.
void CListWnd::resizeEvent(QResizeEvent* event)
{
    const QSize size = event->size();
    // At 300 by 200 the list gets 300 by 175 below the top row, and the search box 250 by 25
    // beside the label.
    m_list->setGeometry(0, 25, size.width(), size.height() - 25);
    m_search->setGeometry(50, 0, size.width() - 50, 25);
    QWidget::resizeEvent(event);
}

void CListWnd::clearList()
{
    m_list->clear();
    // clear() removes the rows but leaves the columns, so these are taken away separately.
    m_list->setColumnCount(0);
}

int CListWnd::FillFromView(QWidget* view)
{
    int answer = 0;
    // Without a view nothing is added, and the snapshot is taken from the rows already in the
    // list.
    if (ht::ViewInterface* v = listOwnerView(view))
        answer = v->FillList(m_list);
    m_snapshot.clear();
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        Row row;
        row.data = item->data(0, Qt::UserRole).toInt();
        for (int c = 0; c < m_list->columnCount(); ++c)
            row.texts << item->text(c);
        m_snapshot.push_back(row);
    }
    // Always rebuilt from the rows kept, even when the box was empty already.
    const QSignalBlocker quiet(m_search);
    // Signals are blocked because clearing a filled box would otherwise run search() once more
    // through textChanged.
    m_search->clear();
    search(QString());
    return answer;
}

QString CListWnd::searchLower(const QString& text)
{
    QString lower = text;
    // Folds the letters A to Z only; an accented capital stays as it is and matches only itself.
    // Row texts and search text both pass through here, so they compare alike.
    for (QChar& c : lower)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return lower;
}

void CListWnd::search(const QString& text)
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    // Read before the list is cleared, which deletes the selected item. The -2 stands for no
    // selection.
    const int remembered = selected.isEmpty() ? -2 : selected.front()->data(0, Qt::UserRole).toInt();
    const QString lower = searchLower(text);
    if (ht::ViewInterface* v = listOwnerView(m_list->owner))
        v->OnListPane(2, 0);
    m_list->clear();
    for (const Row& row : m_snapshot) {
        // A row stays if its number is -1, if the text is exactly its number, if the box is empty
        // or if it was selected before; otherwise one of its cells must contain the text. With
        // "57" typed, row 57 stays whatever its cells say. Number 0 does not count as a match for
        // a typed "0".
        bool shown = row.data == -1 || (row.data != 0 && text == QString::number(row.data)) || text.isEmpty()
            || row.data == remembered;
        for (int c = 0; !shown && c < row.texts.size(); ++c)
            shown = searchLower(row.texts[c]).contains(lower);
        if (!shown)
            continue;
        auto* item = new QTreeWidgetItem(m_list, row.texts);
        // Set before the item is selected: selecting it calls tell(), which reads this number and
        // would otherwise pass 0 to the view.
        item->setData(0, Qt::UserRole, row.data);
        if (row.data == remembered) {
            m_list->setCurrentItem(item);
            item->setSelected(true);
        }
    }
    if (ht::ViewInterface* v = listOwnerView(m_list->owner))
        v->OnListPane(3, 0);
}

// The number is stored in column 0 only, so an index from another column is moved there first.
void CListWnd::tell(const QModelIndex& row)
{
    const QModelIndex first = row.siblingAtColumn(0);
    if (!first.isValid())
        return;
    if (ht::ViewInterface* v = listOwnerView(m_list->owner))
        v->OnListPane(1, first.data(Qt::UserRole).toInt());
}
