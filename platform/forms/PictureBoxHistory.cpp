// PictureBoxHistory: the tiled baseline, the row-by-row comparison that finds a step, the swaps
// of undo and redo, and the byte cap.
#include "platform/forms/PictureBoxHistory.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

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
    Reset();
}

PictureBoxHistory::~PictureBoxHistory() = default;

void PictureBoxHistory::Reset() {
    DropAll();
    RetakeBaseline();
    m_state = Capture();
}

bool PictureBoxHistory::RetakeBaseline() {
    m_box.takeImageChanges();  // the baseline will hold them
    m_baseline = TileGrid{};  // the old copy goes first, so that the new one has its memory
    try {
        m_baseline = GridOf(m_box.Image());
        m_valid = true;
    } catch (const std::bad_alloc&) {
        m_baseline = TileGrid{};
        m_valid = false;
    }
    return m_valid;
}

PictureBoxHistory::BoxState PictureBoxHistory::Capture() const {
    return BoxState{m_box.Width(), m_box.Height(), m_box.BackColor(), m_box.GetPicture()};
}

std::size_t PictureBoxHistory::baselineBytes() const {
    return m_valid ? m_baseline.Bytes() : 0;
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
        m_state = now;
        return RetakeBaseline() ? CommitResult::kUnchanged : CommitResult::kFailed;
    }
    const raster::Surface& image = m_box.Image();
    try {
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
    if (m_capBytes == 0 || bytes + LeftPictureBytes(now) > m_capBytes) {
        DropAll();
        updateInPlace();
        return CommitResult::kTooLarge;
    }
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

// ---- Steps and the cap ----------------------------------------------------------------------

// Drops the redo branch and the oldest undo steps that a new step of `incoming` pixel bytes is sure
// to push out of the cap (counting their pixels alone, so never a step the cap would keep), and
// hands back their full-size tiles: the new baseline tiles reuse that memory rather than ask the
// system for fresh pages, which a whole-canvas step would otherwise fault in page by page.
std::vector<std::unique_ptr<std::uint32_t[]>> PictureBoxHistory::ReclaimTiles(std::size_t incoming) {
    std::vector<std::unique_ptr<std::uint32_t[]>> pool;
    auto harvest = [&pool](Step& s) {
        for (Tile& t : s.tiles)
            if (t.words == kFullTileWords) pool.push_back(std::move(t.pixels));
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
    const BoxState& target = step.state;
    const bool resize = m_box.Width() != target.width || m_box.Height() != target.height;
    if (resize) m_box.SetSize(target.width, target.height);
    // The picture and the back colour are put back with the box's own setters, which clear the
    // image: the whole image is written from the baseline afterwards.
    const bool redraw =
        m_box.GetPicture().shared() != target.picture.shared() || m_box.BackColor() != target.backColor;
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

}  // namespace forms
