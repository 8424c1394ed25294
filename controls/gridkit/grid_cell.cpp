#include "controls/gridkit/grid_cell.h"

#include <utility>

using gridkit::GridCellExtra;

namespace {

// The last block made for a cell that had none by setting one colour: the next cells given the same colour share
// it, so that painting whole rows or columns makes one block, not one per cell. Holds a share of it.
struct GridColourBlocks {
    GridCellExtra* text = nullptr;
    GridCellExtra* back = nullptr;

    ~GridColourBlocks()
    {
        drop(text);
        drop(back);
    }
    static void drop(GridCellExtra* block)
    {
        if (block && block->sharers.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete block;
    }
};

thread_local GridColourBlocks gridColourBlocks;

// A shared block that has only `colour` set (in `field`), made once for cells that had no block.
GridCellExtra* gridColourBlock(GridCellExtra*& last, QColor GridCellExtra::*field, const QColor& colour)
{
    if (!last || last->*field != colour) {
        GridColourBlocks::drop(last);
        last = new GridCellExtra;
        last->*field = colour;
    }
    last->sharers.fetch_add(1, std::memory_order_relaxed);
    return last;
}

}  // namespace

GridCellExtra::GridCellExtra(const GridCellExtra& other)
    : textColor(other.textColor), backColor(other.backColor), font(other.font), time(other.time),
      options(other.options),
      flags(other.flags), choice(other.choice)
{
}

GridCell::GridCell(const GridCell& other)
    : text(other.text), data(other.data), type(other.type), state(other.state), format(other.format),
      check(other.check), m_extra(other.m_extra)
{
    if (m_extra)
        m_extra->sharers.fetch_add(1, std::memory_order_relaxed);
}

GridCell::GridCell(GridCell&& other) noexcept
    : text(std::move(other.text)), data(other.data), type(other.type), state(other.state), format(other.format),
      check(other.check), m_extra(std::exchange(other.m_extra, nullptr))
{
}

GridCell& GridCell::operator=(const GridCell& other)
{
    if (this == &other)
        return *this;
    text = other.text;
    data = other.data;
    type = other.type;
    state = other.state;
    format = other.format;
    check = other.check;
    if (other.m_extra)
        other.m_extra->sharers.fetch_add(1, std::memory_order_relaxed);
    release();
    m_extra = other.m_extra;
    return *this;
}

GridCell& GridCell::operator=(GridCell&& other) noexcept
{
    if (this == &other)
        return *this;
    text = std::move(other.text);
    data = other.data;
    type = other.type;
    state = other.state;
    format = other.format;
    check = other.check;
    release();
    m_extra = std::exchange(other.m_extra, nullptr);
    return *this;
}

void GridCell::release() noexcept
{
    GridColourBlocks::drop(m_extra);
    m_extra = nullptr;
}

GridCellExtra& GridCell::ownExtra()
{
    if (!m_extra) {
        m_extra = new GridCellExtra;
    } else if (m_extra->sharers.load(std::memory_order_acquire) > 1) {
        auto* own = new GridCellExtra(*m_extra);
        release();
        m_extra = own;
    }
    return *m_extra;
}

void GridCell::setTextColor(const QColor& colour)
{
    if (!m_extra && colour == noExtra().textColor)
        return;
    if (!m_extra) {
        m_extra = gridColourBlock(gridColourBlocks.text, &GridCellExtra::textColor, colour);
        return;
    }
    if (m_extra->textColor != colour)
        ownExtra().textColor = colour;
}

void GridCell::setFont(std::optional<QFont> font)
{
    if (extra().font != font)
        ownExtra().font = std::move(font);
}

void GridCell::setBackColor(const QColor& colour)
{
    if (!m_extra && colour == noExtra().backColor)
        return;
    if (!m_extra) {
        m_extra = gridColourBlock(gridColourBlocks.back, &GridCellExtra::backColor, colour);
        return;
    }
    if (m_extra->backColor != colour)
        ownExtra().backColor = colour;
}

void GridCell::setBackColor(GridCell* cells, size_t count, const QColor& colour)
{
    const bool plain = colour == noExtra().backColor;
    GridCellExtra* shared = nullptr;
    int sharers = 0;
    for (size_t i = 0; i < count; ++i) {
        GridCell& cell = cells[i];
        if (cell.m_extra || plain) {
            cell.setBackColor(colour);
            continue;
        }
        if (!shared)
            shared = gridColourBlock(gridColourBlocks.back, &GridCellExtra::backColor, colour);
        else
            ++sharers;
        cell.m_extra = shared;
    }
    if (sharers > 0)
        shared->sharers.fetch_add(sharers, std::memory_order_relaxed);
}

const GridCellExtra& GridCell::noExtra()
{
    static const GridCellExtra none;
    return none;
}
