#pragma once
// Where the grid's cells live: blocks of one row's cells carved from large
// chunks, so that making ten thousand rows is a handful of allocations rather
// than one per row. A block keeps its address until it is given back; blocks
// given back are reset and reused. Every block has the same size, the grid's
// column count: a new column count needs a new store.

#include "controls/gridkit/grid_cell.h"

#include <cstddef>
#include <memory>
#include <vector>

class GridCellStore {
public:
    explicit GridCellStore(size_t stride = 0) : m_stride(stride) {}
    GridCellStore(const GridCellStore&) = delete;
    GridCellStore& operator=(const GridCellStore&) = delete;
    GridCellStore(GridCellStore&&) noexcept = default;
    GridCellStore& operator=(GridCellStore&&) noexcept = default;

    size_t stride() const { return m_stride; }
    // A block of stride() empty cells; null when the stride is 0.
    GridCell* take();
    // Resets the block's cells and keeps it for the next take().
    void give(GridCell* block);
    // Room for `blocks` more takes without another allocation.
    void reserve(size_t blocks);

private:
    void addChunk(size_t blocks);

    size_t m_stride;
    std::vector<std::unique_ptr<GridCell[]>> m_chunks;
    GridCell* m_next = nullptr;  // the first unused block of the last chunk
    GridCell* m_end = nullptr;
    std::vector<GridCell*> m_free;
};
