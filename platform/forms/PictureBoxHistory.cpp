// PictureBoxHistory: the tiled baseline with its shared tiles, the row-by-row comparison that finds
// a step, the swaps of undo and redo, and the byte cap.
#include "platform/forms/PictureBoxHistory.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "platform/forms/RuntimeError.h"

namespace forms {
namespace {

constexpr int kTile = PictureBoxHistory::kTileSize;
constexpr std::size_t kFullTileWords = std::size_t{kTile} * kTile;
static_assert(kTile == PictureBox::kChangeTileSize,
              "the baseline is laid out like the record of written tiles");
using TileGrid = PictureBoxHistory::TileGrid;

int TilesFor(int pixels) {
    return (pixels + kTile - 1) / kTile;
}

// A grid of the image's size with every tile allocated (contents undefined). Throws bad_alloc.
TileGrid EmptyGridLike(const raster::Surface& image) {
    TileGrid g;
    g.width = image.width();
    g.height = image.height();
    if (image.empty()) return g;
    g.cols = TilesFor(g.width);
    g.rows = TilesFor(g.height);
    g.tiles.resize(static_cast<std::size_t>(g.cols) * g.rows);
    for (std::size_t i = 0; i < g.tiles.size(); ++i)
        g.tiles[i] = std::make_unique_for_overwrite<std::uint32_t[]>(g.TileBytes(static_cast<int>(i)) / 4);
    return g;
}

// Walks one band of tiles (`indices`, in tile order, all in one band) row by row across the band,
// calling copy(tileRow, y, left, width) for each tile's part of image row y: the image is walked
// in its own order, whole rows, rather than 64 rows a stride apart for each tile, which keeps a
// whole-canvas copy streaming.
template <typename Copy>
void CopyBand(const TileGrid& grid, const int* indices, std::size_t count, Copy copy) {
    if (count == 0) return;
    const raster::RECT first = grid.TileRect(indices[0]);
    for (int y = first.top; y < first.bottom; ++y) {
        for (std::size_t k = 0; k < count; ++k) {
            const raster::RECT r = grid.TileRect(indices[k]);
            const int tw = r.width();
            copy(grid.tiles[indices[k]].get() + static_cast<std::size_t>(y - r.top) * tw, y, r.left,
                 static_cast<std::size_t>(tw) * 4);
        }
    }
}

// Calls band(first, count) for each run of `indices` (in tile order) that lies in one band.
template <typename Band>
void ForEachBand(const TileGrid& grid, const std::vector<int>& indices, Band band) {
    std::size_t k = 0;
    while (k < indices.size()) {
        const int row = indices[k] / grid.cols;
        std::size_t end = k;
        while (end < indices.size() && indices[end] / grid.cols == row) ++end;
        band(k, end - k);
        k = end;
    }
}

// The image's pixels into the grid's tiles `indices` (in tile order).
void TilesFromImage(const TileGrid& g, const std::vector<int>& indices, const raster::Surface& image) {
    ForEachBand(g, indices, [&](std::size_t first, std::size_t count) {
        CopyBand(g, indices.data() + first, count, [&](std::uint32_t* tile, int y, int x, std::size_t n) {
            std::memcpy(tile, image.row(y) + x, n);
        });
    });
}

// The grid's tiles `indices` (in tile order) into the image, one write per band of tiles.
void TilesToImage(const TileGrid& g, const std::vector<int>& indices, PictureBox& box) {
    ForEachBand(g, indices, [&](std::size_t first, std::size_t count) {
        const raster::RECT r =
            raster::Union(g.TileRect(indices[first]), g.TileRect(indices[first + count - 1]));
        auto image = box.WriteImage(r);
        CopyBand(g, indices.data() + first, count, [&](std::uint32_t* tile, int y, int x, std::size_t n) {
            std::memcpy(image->row(y) + x, tile, n);
        });
    });
}

// True when the n pixels are equal. No early exit: a run is one tile row (at most 64 pixels), and
// a loop without branches is compiled to vector code that keeps up with memory.
bool SameRun(const std::uint32_t* a, const std::uint32_t* b, int n) {
    std::uint32_t differ = 0;
    for (int i = 0; i < n; ++i) differ |= a[i] ^ b[i];
    return differ == 0;
}

std::vector<int> AllTiles(const TileGrid& g) {
    std::vector<int> all(g.tiles.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    return all;
}

TileGrid GridOf(const raster::Surface& image) {
    TileGrid g = EmptyGridLike(image);
    TilesFromImage(g, AllTiles(g), image);
    return g;
}

// Sets a flag for the life of the scope.
class RaisedFlag {
  public:
    explicit RaisedFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    RaisedFlag(const RaisedFlag&) = delete;
    RaisedFlag& operator=(const RaisedFlag&) = delete;
    ~RaisedFlag() { m_flag = false; }

  private:
    bool& m_flag;
};

// The tiles (row-major over the grid's columns) that r covers.
template <typename Each>
void ForTilesIn(const TileGrid& g, const raster::RECT& r, Each each) {
    if (r.empty() || g.cols == 0) return;
    for (int row = r.top / kTile; row <= (r.bottom - 1) / kTile; ++row)
        for (int col = r.left / kTile; col <= (r.right - 1) / kTile; ++col) each(row * g.cols + col);
}

// The part `r` of `from` into the tile of r's size.
void TileFromSurface(std::uint32_t* tile, const raster::Surface& from, const raster::RECT& r) {
    const std::size_t n = static_cast<std::size_t>(r.width()) * 4;
    for (int y = r.top; y < r.bottom; ++y, tile += r.width()) std::memcpy(tile, from.row(y) + r.left, n);
}

}  // namespace

// ---- Tile grid ------------------------------------------------------------------------------

raster::RECT PictureBoxHistory::TileGrid::TileRect(int index) const {
    const int x = (index % cols) * kTile;
    const int y = (index / cols) * kTile;
    return raster::RECT{x, y, std::min(width, x + kTile), std::min(height, y + kTile)};
}

std::size_t PictureBoxHistory::TileGrid::TileBytes(int index) const {
    const raster::RECT r = TileRect(index);
    return static_cast<std::size_t>(r.width()) * r.height() * 4;
}

std::size_t PictureBoxHistory::TileGrid::Bytes() const {
    return static_cast<std::size_t>(width) * height * 4;
}

bool PictureBoxHistory::BoxState::SameAs(const BoxState& other) const {
    return width == other.width && height == other.height && backColor == other.backColor &&
           picture.shared() == other.picture.shared();
}

// ---- Life -----------------------------------------------------------------------------------

PictureBoxHistory::PictureBoxHistory(PictureBox& box, std::size_t capBytes)
    : m_box(box), m_capBytes(capBytes) {
    m_box.setImageWatch(this);
    Reset();
}

PictureBoxHistory::~PictureBoxHistory() {
    m_box.setImageWatch(nullptr);
}

void PictureBoxHistory::Reset() {
    DropAll();
    RetakeBaseline();
    m_state = Capture();
}

bool PictureBoxHistory::RetakeBaseline() {
    m_box.takeImageChanges();  // the baseline will hold them
    // The old copies go first, so that the new one has their memory.
    m_baseline = TileGrid{};
    m_before = raster::Surface();
    m_knownChanged.clear();
    m_spare = raster::Surface();
    m_sharedTiles = 0;
    try {
        m_baseline = GridOf(m_box.Image());
        m_valid = true;
    } catch (const std::bad_alloc&) {
        m_baseline = TileGrid{};
        m_valid = false;
    }
    return m_valid;
}

// Every baseline tile stands for the image's again (the image is the baseline's picture).
void PictureBoxHistory::ShareAllTiles() {
    for (auto& tile : m_baseline.tiles) tile.reset();
    m_sharedTiles = m_baseline.tiles.size();
}

// Gives tile i, when shared, pixels of its own copied from the image. Throws bad_alloc (the
// baseline is then as valid as before).
void PictureBoxHistory::OwnTile(int i) {
    auto& tile = m_baseline.tiles[i];
    if (tile) return;
    const raster::RECT r = m_baseline.TileRect(i);
    auto pixels = std::make_unique_for_overwrite<std::uint32_t[]>(m_baseline.TileBytes(i) / 4);
    TileFromSurface(pixels.get(), m_box.Image(), r);
    tile = std::move(pixels);
    --m_sharedTiles;
}

void PictureBoxHistory::OwnTiles(const std::vector<int>& indices) {
    if (m_sharedTiles == 0) return;
    for (int i : indices) OwnTile(i);
}

void PictureBoxHistory::OwnTilesIn(const raster::RECT& r) {
    if (m_sharedTiles == 0) return;
    ForTilesIn(m_baseline, r, [this](int i) { OwnTile(i); });
}

// Memory ran out while a shared tile was about to change: its old pixels cannot be kept, so the
// history records nothing from here until the next commit takes the baseline again.
void PictureBoxHistory::LoseTrack() {
    DropAll();
    m_baseline = TileGrid{};
    m_before = raster::Surface();
    m_knownChanged.clear();
    m_spare = raster::Surface();
    m_sharedTiles = 0;
    m_valid = false;
    m_lost = true;
}

void PictureBoxHistory::KeepSpare(raster::Surface buffer) {
    const raster::Surface& image = m_box.Image();
    if (buffer.width() == image.width() && buffer.height() == image.height()) m_spare = std::move(buffer);
}

void PictureBoxHistory::KeepSparesOf(std::vector<Step>& steps, std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k)
        if (!steps[k].image.empty()) KeepSpare(std::move(steps[k].image));
}

// ---- What the box tells ---------------------------------------------------------------------

// A write is about to change r: what a transform found there no longer holds.
void PictureBoxHistory::ForgetKnownChanges(const raster::RECT& r) {
    const raster::Surface& image = m_box.Image();
    if (image.width() != m_baseline.width || image.height() != m_baseline.height) {
        m_knownChanged.clear();
        return;
    }
    ForTilesIn(m_baseline, r, [this](int i) { m_knownChanged[i] = 0; });
}

void PictureBoxHistory::imageWillChange(const raster::RECT& r) noexcept {
    if (!m_knownChanged.empty()) ForgetKnownChanges(r);
    if (!m_valid || m_applying || !m_before.empty() || m_sharedTiles == 0) return;
    const raster::Surface& image = m_box.Image();
    // A baseline of another size than the image holds every tile (a resize owns them first).
    if (image.width() != m_baseline.width || image.height() != m_baseline.height) return;
    try {
        OwnTilesIn(r);
    } catch (const std::bad_alloc&) {
        LoseTrack();
    }
}

void PictureBoxHistory::imageReplaced(raster::Surface old, const std::vector<int>& written,
                                      const std::vector<std::uint8_t>* differs) noexcept {
    if (m_applying) {
        m_incoming = std::move(old);
        return;
    }
    // With a buffer put aside already, or after a resize, the baseline of the last commit is kept
    // elsewhere: this buffer is a state in between (and what was known of the tiles is not).
    if (!m_before.empty()) m_knownChanged.clear();
    if (!m_valid || !m_before.empty()) return;
    if (old.width() != m_baseline.width || old.height() != m_baseline.height) return;
    // The old buffer is the image of the last commit except in the tiles written since: there
    // the baseline holds the pixels of the commit (a written tile is never shared).
    for (int i : written) {
        const auto& tile = m_baseline.tiles[i];
        if (!tile) continue;
        const raster::RECT r = m_baseline.TileRect(i);
        const std::uint32_t* from = tile.get();
        for (int y = r.top; y < r.bottom; ++y, from += r.width())
            std::memcpy(old.row(y) + r.left, from, static_cast<std::size_t>(r.width()) * 4);
    }
    m_before = std::move(old);
    ShareAllTiles();
    // What the transform found holds for the tiles not written before it (those the old buffer
    // got back from the baseline are compared at the commit).
    m_knownChanged.clear();
    if (differs != nullptr && differs->size() == m_baseline.tiles.size()) {
        try {
            m_knownChanged = *differs;
            for (int i : written) m_knownChanged[i] = 0;
        } catch (const std::bad_alloc&) {
            m_knownChanged.clear();  // the commit compares them all
        }
    }
}

bool PictureBoxHistory::keepsEveryPixel() const noexcept {
    const raster::Surface& image = m_box.Image();
    return m_valid && m_before.empty() && m_sharedTiles == 0 && image.width() == m_baseline.width &&
           image.height() == m_baseline.height;
}

raster::Surface PictureBoxHistory::spareImage(int width, int height) noexcept {
    if (m_spare.width() != width || m_spare.height() != height) return raster::Surface();
    return std::exchange(m_spare, raster::Surface());
}

PictureBoxHistory::BoxState PictureBoxHistory::Capture() const {
    return BoxState{m_box.Width(), m_box.Height(), m_box.BackColor(), m_box.GetPicture()};
}

std::size_t PictureBoxHistory::baselineBytes() const {
    if (!m_valid) return 0;
    std::size_t bytes = m_before.byteCount();
    for (std::size_t i = 0; i < m_baseline.tiles.size(); ++i)
        if (m_baseline.tiles[i]) bytes += m_baseline.TileBytes(static_cast<int>(i));
    return bytes;
}

void PictureBoxHistory::SetCapBytes(std::size_t capBytes) {
    m_capBytes = capBytes;
    Trim();
}

// ---- Commit ---------------------------------------------------------------------------------

PictureBoxHistory::CommitResult PictureBoxHistory::Commit() {
    const BoxState now = Capture();
    std::vector<int> written = m_box.takeImageChanges();
    if (!m_valid) {
        // After an allocation failure: nothing to compare with; start again from what is there.
        // A change that came while the history had lost track is reported as not recorded.
        m_state = now;
        const bool lost = std::exchange(m_lost, false);
        return RetakeBaseline() && !lost ? CommitResult::kUnchanged : CommitResult::kFailed;
    }
    const raster::Surface& image = m_box.Image();
    try {
        if (!m_before.empty()) {
            if (image.width() == m_before.width() && image.height() == m_before.height())
                return CommitReplaced(now, std::move(written));
            // A new buffer and a new size in one step: the old image as tiles, as for a resize.
            m_baseline = GridOf(m_before);
            m_before = raster::Surface();
            m_knownChanged.clear();
            m_sharedTiles = 0;
        }
        if (image.width() != m_baseline.width || image.height() != m_baseline.height)
            return CommitResized(now);
        return CommitTiles(now, std::move(written));
    } catch (const std::bad_alloc&) {
        // The comparison's own bookkeeping could not be allocated.
        DropAll();
        m_state = now;
        RetakeBaseline();
        return CommitResult::kFailed;
    }
}

PictureBoxHistory::CommitResult PictureBoxHistory::CommitResized(const BoxState& now) {
    if (m_sharedTiles != 0) {
        // The image changed size without owning its tiles first: its old pixels are gone.
        DropAll();
        m_state = now;
        RetakeBaseline();
        return CommitResult::kFailed;
    }
    DropRedo();
    Step step;
    step.resized = true;
    step.state = m_state;
    step.bytes = m_baseline.Bytes();
    const std::size_t held = step.bytes + LeftPictureBytes(now);
    m_state = now;
    if (m_capBytes == 0 || held > m_capBytes) {
        DropAll();
        return RetakeBaseline() ? CommitResult::kTooLarge : CommitResult::kFailed;
    }
    step.whole = std::move(m_baseline);
    try {
        m_baseline = GridOf(m_box.Image());
        m_undo.reserve(m_undo.size() + 1);
    } catch (const std::bad_alloc&) {
        step = Step{};
        DropAll();
        RetakeBaseline();
        return CommitResult::kFailed;
    }
    Push(std::move(step));
    return CommitResult::kRecorded;
}

// Keeps the written tiles whose pixels differ from the baseline's, in tile order. Only the written
// tiles are read: the tile's copy in one sequential run, the image in short runs of the rows it
// covers; a tile stops being compared at its first differing row.
std::vector<int> PictureBoxHistory::ChangedTiles(std::vector<int> written) const {
    const raster::Surface& image = m_box.Image();
    std::sort(written.begin(), written.end());
    std::size_t kept = 0;
    for (int i : written) {
        const raster::RECT r = m_baseline.TileRect(i);
        const int tw = r.width();
        const std::uint32_t* tile = m_baseline.tiles[i].get();
        if (tile == nullptr) continue;  // shared: the same pixels as the image
        for (int y = r.top; y < r.bottom; ++y, tile += tw) {
            if (!SameRun(image.row(y) + r.left, tile, tw)) {
                written[kept++] = i;
                break;
            }
        }
    }
    written.resize(kept);
    return written;
}

PictureBoxHistory::CommitResult PictureBoxHistory::CommitTiles(const BoxState& now,
                                                               std::vector<int> written) {
    const std::vector<int> changed = ChangedTiles(std::move(written));
    if (changed.empty() && m_state.SameAs(now)) return CommitResult::kUnchanged;
    const raster::Surface& image = m_box.Image();
    // Brings the baseline's changed tiles up to the image in place (needs no memory).
    auto updateInPlace = [&] {
        TilesFromImage(m_baseline, changed, image);
        m_state = now;
    };
    std::size_t bytes = 0;
    for (int i : changed) bytes += m_baseline.TileBytes(i);
    const bool everyTile = changed.size() == m_baseline.tiles.size();
    if (m_capBytes == 0 || bytes + LeftPictureBytes(now) > m_capBytes) {
        DropAll();
        if (everyTile) {
            ShareAllTiles();  // the image is the baseline: no copy of it
            m_state = now;
        } else {
            updateInPlace();
        }
        return CommitResult::kTooLarge;
    }
    if (everyTile) return CommitEveryTile(now, changed, bytes);
    std::vector<std::unique_ptr<std::uint32_t[]>> reclaimed = ReclaimTiles(bytes);
    Step step;
    std::vector<std::unique_ptr<std::uint32_t[]>> fresh;
    try {
        step.tiles.reserve(changed.size());
        fresh.reserve(changed.size());
        for (int i : changed) {
            const std::size_t words = m_baseline.TileBytes(i) / 4;
            if (words == kFullTileWords && !reclaimed.empty()) {
                fresh.push_back(std::move(reclaimed.back()));
                reclaimed.pop_back();
            } else {
                fresh.push_back(std::make_unique_for_overwrite<std::uint32_t[]>(words));
            }
        }
        m_undo.reserve(m_undo.size() + 1);
    } catch (const std::bad_alloc&) {
        fresh.clear();
        step = Step{};
        DropAll();
        updateInPlace();
        return CommitResult::kFailed;
    }
    // The step takes the old tiles; the baseline gets new ones holding the image's pixels.
    for (std::size_t k = 0; k < changed.size(); ++k) {
        const int i = changed[k];
        step.tiles.push_back(Tile{i, m_baseline.TileBytes(i) / 4, std::move(m_baseline.tiles[i])});
        m_baseline.tiles[i] = std::move(fresh[k]);
    }
    TilesFromImage(m_baseline, changed, image);
    step.state = m_state;
    step.bytes = bytes;
    m_state = now;
    Push(std::move(step));
    return CommitResult::kRecorded;
}

// A step that changed every tile takes every baseline tile, and the baseline shares the image's
// pixels from then on, rather than copying the whole image again: a change of the whole canvas
// costs no copy at its commit (the tiles are copied out when they are next about to change).
PictureBoxHistory::CommitResult PictureBoxHistory::CommitEveryTile(const BoxState& now,
                                                                   const std::vector<int>& changed,
                                                                   std::size_t bytes) {
    Step step;
    try {
        step.tiles.reserve(changed.size());
        m_undo.reserve(m_undo.size() + 1);
    } catch (const std::bad_alloc&) {
        step = Step{};
        DropAll();
        TilesFromImage(m_baseline, changed, m_box.Image());
        m_state = now;
        return CommitResult::kFailed;
    }
    KeepSparesOf(m_redo, 0, m_redo.size());
    DropRedo();
    for (int i : changed)
        step.tiles.push_back(Tile{i, m_baseline.TileBytes(i) / 4, std::move(m_baseline.tiles[i])});
    m_sharedTiles = m_baseline.tiles.size();
    step.state = m_state;
    step.bytes = bytes;
    m_state = now;
    Push(std::move(step));
    return CommitResult::kRecorded;
}

// The written tiles (in tile order) whose pixels differ between the put-aside buffer and the image.
// Each band of tiles is compared row by row across all its tiles still undecided, so both buffers
// are read along their rows; a tile leaves the comparison at its first differing row, which for a
// filter that changes every pixel is the band's first.
std::vector<int> PictureBoxHistory::ChangedFromBefore(std::vector<int> written) const {
    const raster::Surface& image = m_box.Image();
    std::sort(written.begin(), written.end());
    std::vector<int> changed, undecided;
    changed.reserve(written.size());
    ForEachBand(m_baseline, written, [&](std::size_t first, std::size_t count) {
        undecided.assign(written.begin() + static_cast<std::ptrdiff_t>(first),
                         written.begin() + static_cast<std::ptrdiff_t>(first + count));
        const raster::RECT band = m_baseline.TileRect(undecided.front());
        for (int y = band.top; y < band.bottom && !undecided.empty(); ++y) {
            std::size_t kept = 0;
            for (int i : undecided) {
                const raster::RECT r = m_baseline.TileRect(i);
                if (y == band.top && !m_knownChanged.empty() && m_knownChanged[i] != 0)
                    changed.push_back(i);
                else if (SameRun(m_before.row(y) + r.left, image.row(y) + r.left, r.width()))
                    undecided[kept++] = i;
                else
                    changed.push_back(i);
            }
            undecided.resize(kept);
        }
    });
    std::sort(changed.begin(), changed.end());
    return changed;
}

// A commit after the image's buffer was put aside: the step is the put-aside buffer itself when
// every tile changed (and the box state did not), else copies of its changed tiles. Afterwards
// every baseline tile is shared: the image is the baseline's picture.
PictureBoxHistory::CommitResult PictureBoxHistory::CommitReplaced(const BoxState& now,
                                                                  std::vector<int> written) {
    const std::vector<int> changed = ChangedFromBefore(std::move(written));
    m_knownChanged.clear();  // m_before leaves on every path below
    if (changed.empty() && m_state.SameAs(now)) {
        KeepSpare(std::move(m_before));
        return CommitResult::kUnchanged;
    }
    std::size_t bytes = 0;
    for (int i : changed) bytes += m_baseline.TileBytes(i);
    if (m_capBytes == 0 || bytes + LeftPictureBytes(now) > m_capBytes) {
        DropAll();
        KeepSpare(std::move(m_before));
        m_state = now;
        return CommitResult::kTooLarge;
    }
    const bool whole = changed.size() == m_baseline.tiles.size() && m_state.SameAs(now);
    KeepSparesOf(m_redo, 0, m_redo.size());
    DropRedo();
    Step step;
    try {
        if (whole) {
            step.image = std::move(m_before);
        } else {
            step.tiles.reserve(changed.size());
            for (int i : changed) {
                const std::size_t words = m_baseline.TileBytes(i) / 4;
                auto pixels = std::make_unique_for_overwrite<std::uint32_t[]>(words);
                TileFromSurface(pixels.get(), m_before, m_baseline.TileRect(i));
                step.tiles.push_back(Tile{i, words, std::move(pixels)});
            }
        }
        m_undo.reserve(m_undo.size() + 1);
    } catch (const std::bad_alloc&) {
        step = Step{};
        DropAll();
        m_before = raster::Surface();  // the shared baseline is the image: still consistent
        m_state = now;
        return CommitResult::kFailed;
    }
    if (!whole) KeepSpare(std::move(m_before));
    m_before = raster::Surface();
    step.state = m_state;
    step.bytes = bytes;
    m_state = now;
    Push(std::move(step));
    return CommitResult::kRecorded;
}

// ---- Steps and the cap ----------------------------------------------------------------------

// Drops the redo branch and the oldest undo steps that a new step of `incoming` pixel bytes is sure
// to push out of the cap (counting their pixels alone, so never a step the cap would keep), and
// hands back their full-size tiles: the new baseline tiles reuse that memory rather than ask the
// system for fresh pages, which a whole-canvas step would otherwise fault in page by page.
std::vector<std::unique_ptr<std::uint32_t[]>> PictureBoxHistory::ReclaimTiles(std::size_t incoming) {
    std::vector<std::unique_ptr<std::uint32_t[]>> pool;
    auto harvest = [&](Step& s) {
        for (Tile& t : s.tiles)
            if (t.words == kFullTileWords) pool.push_back(std::move(t.pixels));
        if (!s.image.empty()) KeepSpare(std::move(s.image));
    };
    for (Step& s : m_redo) harvest(s);
    DropRedo();
    std::size_t drop = 0;
    while (drop < m_undo.size() && m_stepBytes + incoming > m_capBytes) {
        harvest(m_undo[drop]);
        m_stepBytes -= m_undo[drop++].bytes;
    }
    m_undo.erase(m_undo.begin(), m_undo.begin() + static_cast<std::ptrdiff_t>(drop));
    return pool;
}

void PictureBoxHistory::Push(Step step) {
    m_stepBytes += step.bytes;
    m_undo.push_back(std::move(step));  // capacity reserved by the caller
    Trim();
}

void PictureBoxHistory::DropRedo() {
    for (const Step& s : m_redo) m_stepBytes -= s.bytes;
    m_redo.clear();
}

void PictureBoxHistory::DropAll() {
    m_undo.clear();
    m_redo.clear();
    m_stepBytes = 0;
}

// Drops the oldest undo steps, then the farthest redo steps, until what the steps hold fits the
// cap. A cap of 0 keeps no step.
void PictureBoxHistory::Trim() {
    if (m_capBytes == 0) {
        DropAll();
        return;
    }
    std::size_t dropUndo = 0, dropRedo = 0, pixels = m_stepBytes;
    auto held = [&] { return pixels + PictureBytes(dropUndo, dropRedo); };
    while (dropUndo < m_undo.size() && held() > m_capBytes) pixels -= m_undo[dropUndo++].bytes;
    while (dropRedo < m_redo.size() && held() > m_capBytes) pixels -= m_redo[dropRedo++].bytes;
    m_stepBytes = pixels;
    KeepSparesOf(m_undo, 0, dropUndo);
    KeepSparesOf(m_redo, 0, dropRedo);
    m_undo.erase(m_undo.begin(), m_undo.begin() + static_cast<std::ptrdiff_t>(dropUndo));
    m_redo.erase(m_redo.begin(), m_redo.begin() + static_cast<std::ptrdiff_t>(dropRedo));
}

// The pixels of the pictures that only steps keep (each picture once; the box's own picture is not
// counted), over the undo steps from undoFrom and the redo steps from redoFrom.
std::size_t PictureBoxHistory::PictureBytes(std::size_t undoFrom, std::size_t redoFrom) const {
    std::vector<const raster::Surface*> seen;
    std::size_t bytes = 0;
    auto count = [&](const Step& s) {
        const raster::Surface* p = s.state.picture.shared().get();
        if (p == nullptr || p == m_state.picture.shared().get()) return;
        if (std::find(seen.begin(), seen.end(), p) != seen.end()) return;
        seen.push_back(p);
        bytes += p->byteCount();
    };
    for (std::size_t i = undoFrom; i < m_undo.size(); ++i) count(m_undo[i]);
    for (std::size_t i = redoFrom; i < m_redo.size(); ++i) count(m_redo[i]);
    return bytes;
}

std::size_t PictureBoxHistory::stepBytes() const {
    return m_stepBytes + PictureBytes(0, 0);
}

// The bytes of the picture a new step from the recorded state to `now` would keep alive.
std::size_t PictureBoxHistory::LeftPictureBytes(const BoxState& now) const {
    const raster::Surface* old = m_state.picture.shared().get();
    return old != nullptr && old != now.picture.shared().get() ? old->byteCount() : 0;
}

// ---- Undo and redo --------------------------------------------------------------------------

bool PictureBoxHistory::Undo() {
    m_lastChangedSize = false;
    Commit();
    if (m_undo.empty()) return false;
    m_redo.reserve(m_redo.size() + 1);  // may throw bad_alloc: before anything changed
    ApplyToBox(m_undo.back());
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    Trim();
    return true;
}

bool PictureBoxHistory::Redo() {
    m_lastChangedSize = false;
    Commit();
    if (m_redo.empty()) return false;
    m_undo.reserve(m_undo.size() + 1);
    ApplyToBox(m_redo.back());
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    Trim();
    return true;
}

// Copies the baseline's tiles of a step into the image, one write per band of tiles (the steps'
// tiles are in tile order), so that the screen takes only the bands the step touched.
void PictureBoxHistory::RestoreTiles(const std::vector<Tile>& tiles) {
    std::vector<int> indices;
    indices.reserve(tiles.size());
    for (const Tile& t : tiles) indices.push_back(t.index);
    TilesToImage(m_baseline, indices, m_box);
}

// Puts the step's side into the box and the baseline, and the box's present side into the step.
// The box (which is equal to the baseline after the commit) takes the step's size first: that is
// the one call that can fail, and it fails with nothing changed.
void PictureBoxHistory::ApplyToBox(Step& step) {
    if (!step.image.empty()) {
        ApplyWholeImage(step);
        return;
    }
    const BoxState& target = step.state;
    const bool resize = m_box.Width() != target.width || m_box.Height() != target.height;
    // The picture and the back colour are put back with the box's own setters, which clear the
    // image: the whole image is written from the baseline afterwards.
    const bool redraw =
        m_box.GetPicture().shared() != target.picture.shared() || m_box.BackColor() != target.backColor;
    // The tiles about to be exchanged (all of them for a size or a redraw) get pixels of their own
    // first: the one part that needs memory, and it fails with nothing changed.
    try {
        if (step.resized || redraw) {
            OwnTiles(AllTiles(m_baseline));
        } else {
            std::vector<int> indices;
            indices.reserve(step.tiles.size());
            for (const Tile& t : step.tiles) indices.push_back(t.index);
            OwnTiles(indices);
        }
    } catch (const std::bad_alloc&) {
        Raise(kErrOutOfMemory);
    }
    const RaisedFlag applying(m_applying);  // what follows writes the box from the baseline
    if (resize) m_box.SetSize(target.width, target.height);
    if (m_box.GetPicture().shared() != target.picture.shared()) m_box.SetPicture(target.picture);
    if (m_box.BackColor() != target.backColor) m_box.SetBackColor(target.backColor);

    if (step.resized) {
        std::swap(m_baseline, step.whole);
        m_stepBytes -= step.bytes;
        step.bytes = step.whole.Bytes();
        m_stepBytes += step.bytes;
    } else {
        for (Tile& t : step.tiles) std::swap(t.pixels, m_baseline.tiles[t.index]);
    }
    std::swap(m_state, step.state);

    if (step.resized || redraw) {
        // The baseline has the box's size again: the whole image is written from it.
        TilesToImage(m_baseline, AllTiles(m_baseline), m_box);
    } else {
        RestoreTiles(step.tiles);
    }
    m_box.takeImageChanges();  // the image is the baseline again: nothing new to record
    m_lastChangedSize = resize;
}

// A whole step: the box takes the step's buffer as its image and the step the box's, and the
// baseline's tiles all stand for the new image.
void PictureBoxHistory::ApplyWholeImage(Step& step) {
    {
        const RaisedFlag applying(m_applying);
        m_box.ReplaceImage(std::move(step.image));
    }
    step.image = std::exchange(m_incoming, raster::Surface());
    ShareAllTiles();
    std::swap(m_state, step.state);
    m_box.takeImageChanges();
    m_lastChangedSize = false;
}

}  // namespace forms
