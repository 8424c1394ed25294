#pragma once
// Where the grid's cells live: blocks of one row's cells carved from large
// chunks, so that making ten thousand rows is a handful of allocations rather
// than one per row. A block keeps its address until it is given back; blocks
// given back are reset and reused. Every block has the same size, the grid's
// column count: a new column count needs a new store.
//
// A dropped store's chunks are emptied and kept for the next chunks of any
// store, up to a bound, as blocks given back are: a grid made anew for every
// load (a window opened again, a list refilled into a fresh grid) then takes
// cells that are ready instead of fresh pages the system must hand out and
// clear, and that every cell must then be made in.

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
    // A block of stride() empty cells; null when the stride is 0. Inline: a grid's rows are made by the thousand,
    // and most blocks come from the chunk at hand.
    GridCell* take()
    {
        if (m_next != m_end && m_free.empty()) {
            GridCell* block = m_next;
            m_next += m_stride;
            return block;
        }
        return takeElsewhere();
    }
    // Resets the block's cells and keeps it for the next take().
    void give(GridCell* block);
    // Room for `blocks` more takes without another allocation.
    void reserve(size_t blocks);

    // Bytes of dropped chunks kept for reuse, at most.
    static constexpr size_t kKeptBytes = size_t(32) << 20;
    // Cells kept for reuse now.
    static size_t keptCells();

private:
    // Empties the cells a chunk's store used and keeps the chunk for reuse.
    struct ChunkRelease {
        size_t used = 0;      // cells the store used, from the first
        size_t capacity = 0;  // cells the chunk has, all made
        void operator()(GridCell* chunk) const;
    };
    using Chunk = std::unique_ptr<GridCell, ChunkRelease>;

    void addChunk(size_t blocks);
    // take() for a block given back, or from a new chunk.
    GridCell* takeElsewhere();

    size_t m_stride;
    std::vector<Chunk> m_chunks;
    GridCell* m_next = nullptr;  // the first unused block of the last chunk
    GridCell* m_end = nullptr;
    std::vector<GridCell*> m_free;
};
