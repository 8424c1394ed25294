#include "controls/gridkit/grid_cell_store.h"

#include <algorithm>

namespace {

// Rows per chunk: chunks grow with the grid, up to this many rows each.
constexpr size_t kGridStoreFirstChunk = 16;
constexpr size_t kGridStoreLargestChunk = 4096;

}  // namespace

GridCell* GridCellStore::take()
{
    if (m_stride == 0)
        return nullptr;
    if (!m_free.empty()) {
        GridCell* block = m_free.back();
        m_free.pop_back();
        return block;
    }
    if (m_next == m_end)
        addChunk(std::min(kGridStoreLargestChunk,
                          std::max(kGridStoreFirstChunk, m_chunks.size() * 2 * kGridStoreFirstChunk)));
    GridCell* block = m_next;
    m_next += m_stride;
    return block;
}

void GridCellStore::give(GridCell* block)
{
    if (!block)
        return;
    std::fill(block, block + m_stride, GridCell{});
    m_free.push_back(block);
}

void GridCellStore::reserve(size_t blocks)
{
    if (m_stride == 0)
        return;
    const size_t available = m_free.size() + size_t(m_end - m_next) / m_stride;
    if (blocks > available)
        addChunk(blocks - m_free.size());
}

void GridCellStore::addChunk(size_t blocks)
{
    // What is left of the last chunk is kept for later takes.
    for (; m_next != m_end; m_next += m_stride)
        m_free.push_back(m_next);
    m_chunks.push_back(std::make_unique<GridCell[]>(blocks * m_stride));
    m_next = m_chunks.back().get();
    m_end = m_next + blocks * m_stride;
}
