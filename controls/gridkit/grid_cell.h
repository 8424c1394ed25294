#pragma once
// One cell's values as the grid's flat model holds them, and the choices that
// drop-down cells offer. A cell's behaviour (painting, its in-place editor,
// clicks) is its type, a shared CGridCellBase; choices are shared by the
// cells that offer them, normally a whole column.

#include "platform/ole_date_time.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class CDBItem;
class CGridCellBase;

namespace gridkit {

constexpr unsigned long CBS_DROPDOWN_DEFAULT = 2;

struct GridOptions {
    QStringList choices;
    unsigned long comboStyle = CBS_DROPDOWN_DEFAULT;
    // Records behind a record chooser, in the order offered.
    std::vector<std::shared_ptr<CDBItem>> records;
};

// The values few cells set, kept apart from the cell until one is set. Cells share a block while their values
// are alike (a row's cells painted in one colour share one); a cell that changes a shared block gets its own.
struct GridCellExtra {
    QColor textColor;  // invalid: the grid's
    QColor backColor;
    std::optional<QFont> font;  // none: the grid's
    COleDateTime time;  // date cells
    // Choices of this cell when it does not take its column's.
    std::shared_ptr<const GridOptions> options;
    unsigned long flags = 0;  // typed-edit flags, date style, link message
    int format = 0;           // Qt alignment and text flags; 0: left, vertically centred
    // Record choosers: the option chosen for the text (-1 none); options may share a descriptor.
    int choice = -1;

    std::atomic<int> sharers{1};

    GridCellExtra() = default;
    GridCellExtra(const GridCellExtra& other);
    GridCellExtra& operator=(const GridCellExtra&) = delete;
};

}  // namespace gridkit

struct GridCell {
    // A grid holds rows × columns of these, and a fill writes them one after another: what every cell has stays
    // here, in 48 bytes (four cells to three cache lines); the alignment, colours, font, date, own choices and
    // flags live in a block made when one of them is first set, which the cell names by a 32-bit handle.
    QString text;
    qintptr data = 0;
    const CGridCellBase* type = nullptr;  // plain text when none
    unsigned short state = 0;             // GVIS_ flags
    unsigned char check = 0;

    GridCell() = default;
    GridCell(const GridCell& other);
    GridCell(GridCell&& other) noexcept;
    GridCell& operator=(const GridCell& other);
    GridCell& operator=(GridCell&& other) noexcept;
    ~GridCell() { release(); }
    // Makes the cell empty, as a new one: a grid empties its cells by the thousand when its rows go.
    void clear()
    {
        text = QString();
        data = 0;
        type = nullptr;
        state = 0;
        check = 0;
        if (m_extra)
            release();
    }

    // Qt alignment and text flags; 0: left, vertically centred.
    int format() const { return extra().format; }
    void setFormat(int format);
    const QColor& textColor() const { return extra().textColor; }
    void setTextColor(const QColor& colour);
    const QColor& backColor() const { return extra().backColor; }
    void setBackColor(const QColor& colour);
    // Paints `count` cells in one colour: those with no block share one, counted once for them all.
    static void setBackColor(GridCell* cells, size_t count, const QColor& colour);
    const std::optional<QFont>& font() const { return extra().font; }
    void setFont(std::optional<QFont> font);
    const COleDateTime& time() const { return extra().time; }
    void setTime(const COleDateTime& time) { ownExtra().time = time; }
    const std::shared_ptr<const gridkit::GridOptions>& options() const { return extra().options; }
    void setOptions(std::shared_ptr<const gridkit::GridOptions> options) { ownExtra().options = std::move(options); }
    unsigned long flags() const { return extra().flags; }
    void setFlags(unsigned long flags) { ownExtra().flags = flags; }
    int choice() const { return extra().choice; }
    void setChoice(int choice) { ownExtra().choice = choice; }

private:
    const gridkit::GridCellExtra& extra() const { return m_extra ? block(m_extra) : noExtra(); }
    // The cell's block, made or unshared first.
    gridkit::GridCellExtra& ownExtra();
    void release() noexcept;
    static gridkit::GridCellExtra& block(quint32 handle);
    static const gridkit::GridCellExtra& noExtra();

    quint32 m_extra = 0;  // 0: none
};

static_assert(sizeof(GridCell) <= 48, "a grid holds rows x columns of cells: keep rare values in GridCellExtra");

// Makes the texts of a grid row (its number now) into `texts`, one per column, which hold the row's texts so far.
using GridRowTextSource = std::function<void(int row, std::span<QString> texts)>;
