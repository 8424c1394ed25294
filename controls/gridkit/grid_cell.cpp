#include "controls/gridkit/grid_cell.h"

#include <array>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

using gridkit::GridCellExtra;

namespace {

// Where the blocks live: pages of blocks that never move, a block named by its handle (its place, from 1). A
// handle takes 4 bytes of a cell where a pointer would take 8. Blocks are made and dropped under a lock; a block
// is read through its handle without one (its page stays where it is until the program ends).
class GridExtraPool {
public:
    static constexpr quint32 kPageBits = 12;
    static constexpr quint32 kPageSize = quint32(1) << kPageBits;
    static constexpr quint32 kMaxPages = 4096;

    GridCellExtra& at(quint32 handle) const
    {
        const quint32 place = handle - 1;
        return m_pages[place >> kPageBits].load(std::memory_order_acquire)[place & (kPageSize - 1)];
    }

    // A new block, a copy of `from` when given, with one sharer.
    quint32 make(const GridCellExtra* from)
    {
        quint32 place;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_free.empty()) {
                place = m_free.back();
                m_free.pop_back();
            } else {
                place = m_used;
                if ((place & (kPageSize - 1)) == 0) {
                    if ((place >> kPageBits) >= kMaxPages)
                        throw std::bad_alloc();
                    auto* page = static_cast<GridCellExtra*>(::operator new(sizeof(GridCellExtra) * kPageSize));
                    m_pages[place >> kPageBits].store(page, std::memory_order_release);
                }
                ++m_used;
            }
        }
        GridCellExtra* block = &m_pages[place >> kPageBits].load(std::memory_order_acquire)[place & (kPageSize - 1)];
        if (from)
            new (block) GridCellExtra(*from);
        else
            new (block) GridCellExtra;
        return place + 1;
    }

    // Lets go of one share of the block; the last share drops it.
    void drop(quint32 handle) noexcept
    {
        if (!handle)
            return;
        GridCellExtra& block = at(handle);
        if (block.sharers.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        block.~GridCellExtra();
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_free.push_back(handle - 1);
    }

private:
    std::mutex m_mutex;
    std::vector<quint32> m_free;
    quint32 m_used = 0;
    std::array<std::atomic<GridCellExtra*>, kMaxPages> m_pages{};
};

// Never destroyed: cells that outlive static destruction still let go of their blocks.
GridExtraPool& gridExtraPool()
{
    static auto* pool = new GridExtraPool;
    return *pool;
}

// The last block made for a cell that had none by setting one colour: the next cells given the same colour share
// it, so that painting whole rows or columns makes one block, not one per cell. Holds a share of it.
struct GridColourBlocks {
    quint32 text = 0;
    quint32 back = 0;

    ~GridColourBlocks()
    {
        gridExtraPool().drop(text);
        gridExtraPool().drop(back);
    }
};

thread_local GridColourBlocks gridColourBlocks;

// A shared block that has only `colour` set (in `field`), made once for cells that had no block.
quint32 gridColourBlock(quint32& last, QColor GridCellExtra::*field, const QColor& colour)
{
    GridExtraPool& pool = gridExtraPool();
    if (!last || pool.at(last).*field != colour) {
        pool.drop(last);
        last = pool.make(nullptr);
        pool.at(last).*field = colour;
    }
    pool.at(last).sharers.fetch_add(1, std::memory_order_relaxed);
    return last;
}

}  // namespace

GridCellExtra::GridCellExtra(const GridCellExtra& other)
    : textColor(other.textColor), backColor(other.backColor), font(other.font), time(other.time),
      options(other.options), flags(other.flags), format(other.format), choice(other.choice)
{
}

GridCell::GridCell(const GridCell& other)
    : text(other.text), data(other.data), type(other.type), state(other.state), check(other.check),
      m_extra(other.m_extra)
{
    if (m_extra)
        block(m_extra).sharers.fetch_add(1, std::memory_order_relaxed);
}

GridCell::GridCell(GridCell&& other) noexcept
    : text(std::move(other.text)), data(other.data), type(other.type), state(other.state), check(other.check),
      m_extra(std::exchange(other.m_extra, 0))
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
    check = other.check;
    if (other.m_extra)
        block(other.m_extra).sharers.fetch_add(1, std::memory_order_relaxed);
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
    check = other.check;
    release();
    m_extra = std::exchange(other.m_extra, 0);
    return *this;
}

void GridCell::release() noexcept
{
    gridExtraPool().drop(m_extra);
    m_extra = 0;
}

GridCellExtra& GridCell::block(quint32 handle) { return gridExtraPool().at(handle); }

GridCellExtra& GridCell::ownExtra()
{
    if (!m_extra) {
        m_extra = gridExtraPool().make(nullptr);
    } else if (block(m_extra).sharers.load(std::memory_order_acquire) > 1) {
        const quint32 own = gridExtraPool().make(&block(m_extra));
        release();
        m_extra = own;
    }
    return block(m_extra);
}

void GridCell::setTextColor(const QColor& colour)
{
    if (!m_extra && colour == noExtra().textColor)
        return;
    if (!m_extra) {
        m_extra = gridColourBlock(gridColourBlocks.text, &GridCellExtra::textColor, colour);
        return;
    }
    if (block(m_extra).textColor != colour)
        ownExtra().textColor = colour;
}

void GridCell::setFormat(int format)
{
    if (extra().format != format)
        ownExtra().format = format;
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
    if (block(m_extra).backColor != colour)
        ownExtra().backColor = colour;
}

void GridCell::setBackColor(GridCell* cells, size_t count, const QColor& colour)
{
    const bool plain = colour == noExtra().backColor;
    quint32 shared = 0;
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
        block(shared).sharers.fetch_add(sharers, std::memory_order_relaxed);
}

const GridCellExtra& GridCell::noExtra()
{
    static const GridCellExtra none;
    return none;
}
