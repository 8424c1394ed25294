#pragma once
// The base of every list whose rows stand for database rows: the row's item
// value links it to its row, selection by that value, a case-insensitive
// prefix search, resolving typed text into a selection, an edit part that
// can be read while the box is disabled, and the "&Rename" command that
// renames the selected row in its table. The owner hears of
// selection changes through `notification` with the combo-box codes.

#include "controls/combo_box_super.h"
#include "core/db/server_errors.h"
#include "core/records/sql_fragment.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <map>

class CDBCBox_Edit;
class CDBItem;
class DBPERM;

class CDBList : public CComboBoxSuper {
    Q_OBJECT

public:
    // Notification codes sent to the owner.
    static constexpr int CBN_SELCHANGE = 1;
    static constexpr int CBN_EDITCHANGE = 5;
    static constexpr int kDuplicateEntry = ht::kDuplicateKeyError;
    // A rename's save found its row deleted meanwhile.
    static constexpr int kRowGone = -2;
    static QString AddNewText() { return QStringLiteral("<Add New...>"); }
    // "Add at Top" of the Options key: where the "<Add New...>" row goes (default: the top).
    static bool AddAtTop(bool whenUnset = true);

    explicit CDBList(QWidget* parent = nullptr);

    virtual void SetDClick(bool on);
    void EnableRename(int on) { m_bRename = on; }
    int GetRename() const { return m_bRename; }
    virtual int GetData();
    // Takes the selected row's value as the data; the owner is notified by the caller.
    virtual bool OnCbnSelendok();
    // Selects the first row whose value is `data` (compared as absolute values when `absolute`); its index or -1.
    virtual int SetCurSelData(int data, int absolute);
    // The record of the selection; none in a plain list.
    virtual CDBItem* GetCurData() { return nullptr; }
    // The first row after `start` whose trimmed, lower-cased text begins with the trimmed, lower-cased `text`.
    int FindStringEx(int start, const QString& text) const;
    // Selects the row that has exactly the typed text (any letter case); otherwise clears the
    // selection when `clear`, or keeps it. A chosen row that reads so stays chosen.
    void UpdateSelection(bool clear);
    // The row that has exactly `text`, in any letter case; -1 when none.
    int FindStringExact(const QString& text) const;
    // The row `text` stands for: the chosen row when it reads `text` (two
    // records may read alike; the user's pick is the one meant), else the
    // first row that does; -1 when none.
    int rowOfText(const QString& text) const;
    // Whether the context menu offers "&Rename" now.
    bool RenameOffered();
    virtual void OnSubmenuRename();
    // Opens the selected record's editor; 1 when there was one.
    virtual long EditThisItem() { return 0; }
    // A first row that stands for every record of the list; it carries -1.
    void InsertAllRow(const QString& text = QStringLiteral("[All Properties]"));

    short m_nAddNew = 0;  // 0 none, 1 "<Add New...>" row, 2 prompt for unknown text, 4 silent focus loss
    std::map<QString, QString> m_Restrictions;
    bool m_bReloadOnWrite = false;
    bool m_bAutoComplete = true;
    QString m_sLastAsked;
    CDBCBox_Edit* m_Edit = nullptr;
    DBPERM* m_pDB = nullptr;  // not owned
    // The table whose rows the list names and renames: a fixed name its maker gives.
    ht::SqlFragment m_sTable;
    int m_nData = 0;
    int m_bRename = 0;

signals:
    void notification(int code);
    // The row of `id` was renamed to `name` in the database.
    void renamed(int id, const QString& name);

protected:
    void notifyOwner(int code) { emit notification(code); }
    // The edit part of an editable box is watched from the first load on; a box
    // that prompts for typed names or opens its editor on a double-click gets one.
    void AttachEdit();
    // Shows the rename dialog from `value` until `save` succeeds or the user cancels; `save`
    // gives the session's error (or kRowGone, which is told), and a duplicate name asks again.
    void RenameLoop(const QString& value, const std::function<int(const QString&)>& save);
    // Moves the row that begins with "<Add New...>" (in any letter case) back
    // to its place as "<Add New...>" after its neighbours changed.
    void PlaceAddNewRow();
    // Puts the "<Add New...>" row in its place, leaving the selection as it was; its index.
    int InsertAddNewRow();

    // Key-downs of the edit part and the loss of the focus, for the record box.
    virtual void OnKeyDownMsg(int) {}
    virtual void OnCbnKillfocus() {}
    virtual void OnCbnEditchange() {}

    // A disabled editable box keeps its edit part enabled but read-only, so
    // that its text shows as usual and can be selected and copied.
    void OnEnable(bool enabled);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The window the box was last shown in: its closing ends the box's stored restrictions.
    QPointer<QWidget> m_shownIn;
};
