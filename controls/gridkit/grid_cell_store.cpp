#include "controls/gridkit/grid_cell_store.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>

namespace {

// Rows per chunk: chunks grow with the grid, up to this many rows each.
constexpr size_t kGridStoreFirstChunk = 16;
constexpr size_t kGridStoreLargestChunk = 4096;
// Chunks kept for reuse: only large ones (small ones come as cheaply from the heap), and only a few.
constexpr size_t kGridKeptChunkMinCells = 1024;
constexpr size_t kGridKeptChunksMax = 8;

// Chunks of empty cells that stores dropped, for the next chunks: the best fitting one is taken again.
class GridChunkKeeper {
public:
    struct Chunk {
        GridCell* cells = nullptr;
        size_t capacity = 0;
    };

    // A chunk of at least `cells` empty cells, kept or new. A kept chunk more than twice the size asked for stays
    // kept: the few cells of a header row or a short list would hold a large grid's chunk, and the large grid made
    // next would find none.
    Chunk take(size_t cells)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            auto best = m_kept.end();
            for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
                if (it->capacity >= cells && it->capacity / 2 <= cells
                    && (best == m_kept.end() || it->capacity < best->capacity))
                    best = it;
            if (best != m_kept.end()) {
                const Chunk chunk = *best;
                m_kept.erase(best);
                m_keptCells -= chunk.capacity;
                return chunk;
            }
        }
        auto* made = static_cast<GridCell*>(::operator new(cells * sizeof(GridCell)));
        std::uninitialized_value_construct_n(made, cells);
        return {made, cells};
    }

    // Keeps a chunk of empty cells, dropping the oldest kept ones beyond the bounds (or the chunk itself when it
    // is too small or alone exceeds them).
    void give(Chunk chunk)
    {
        constexpr size_t kMaxCells = GridCellStore::kKeptBytes / sizeof(GridCell);
        std::vector<Chunk> dropped;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (chunk.capacity > kMaxCells || chunk.capacity < kGridKeptChunkMinCells) {
                dropped.push_back(chunk);
            } else {
                while (!m_kept.empty()
                       && (m_keptCells + chunk.capacity > kMaxCells || m_kept.size() >= kGridKeptChunksMax)) {
                    dropped.push_back(m_kept.front());
                    m_keptCells -= m_kept.front().capacity;
                    m_kept.erase(m_kept.begin());
                }
                m_kept.push_back(chunk);
                m_keptCells += chunk.capacity;
            }
        }
        for (const Chunk& gone : dropped) {
            std::destroy_n(gone.cells, gone.capacity);
            ::operator delete(gone.cells);
        }
    }

    size_t keptCells()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_keptCells;
    }

private:
    std::mutex m_mutex;
    std::vector<Chunk> m_kept;  // oldest first
    size_t m_keptCells = 0;
};

// Never destroyed: stores of grids that outlive static destruction still give their chunks back.
GridChunkKeeper& gridChunkKeeper()
{
    static auto* keeper = new GridChunkKeeper;
    return *keeper;
}

}  // namespace

void GridCellStore::ChunkRelease::operator()(GridCell* chunk) const
{
    // Emptied while the cells are at hand anyway (each lets go of its text): the next store takes them as they are.
    for (GridCell* cell = chunk; cell != chunk + used; ++cell)
        cell->clear();
    gridChunkKeeper().give({chunk, capacity});
}

size_t GridCellStore::keptCells() { return gridChunkKeeper().keptCells(); }

GridCell* GridCellStore::takeElsewhere()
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
    for (GridCell* cell = block; cell != block + m_stride; ++cell)
        cell->clear();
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
    const size_t cells = blocks * m_stride;
    m_chunks.reserve(m_chunks.size() + 1);
    const GridChunkKeeper::Chunk chunk = gridChunkKeeper().take(cells);
    m_chunks.emplace_back(chunk.cells, ChunkRelease{cells, chunk.capacity});
    m_next = chunk.cells;
    m_end = chunk.cells + cells;
}
