// PictureBoxHistory: undo and redo of a picture box's persistent image (the canvas), in steps.
//
// How a step is found: the history keeps a baseline, a copy of the image as of the last commit,
// held as tiles of kTileSize x kTileSize pixels (edge tiles smaller), laid out like the box's record
// of written tiles. Commit() takes that record (PictureBox::takeImageChanges), compares only the
// written tiles with the baseline and turns those that differ into one step that holds their OLD
// contents: a commit costs what the step wrote, not what the image holds. Nothing that writes the
// image can escape the record: the box gives its image out read-only, and every write (drawing
// methods, hDC, WriteImage, ReplaceImage, clears and resizes) marks its tiles.
// Transient drawing goes to the screen layer only and so never enters a step.
//
// A change of the inner size makes a whole step: the old size and the whole old image. A change
// of the back colour or the picture (which the box redraws on Cls and SetBackColor) is recorded with
// the step as well, so that undo gives back a box that behaves as it did.
//
// Undo and redo swap a step's tiles with the baseline's (pointer swaps) and copy them into the
// image, so the step then holds what redo needs: memory is one copy of each changed tile. Undo and
// redo commit pending changes first, so they never lose or mix up a change made since the last
// commit. A new step drops the redo branch.
//
// Memory: the steps (undo and redo together) hold at most capBytes() bytes: the tiles and images
// they hold and the pictures only they keep alive. When a new step would go beyond the cap the
// oldest steps are dropped first; a single step larger than the cap is not recorded and every step
// is dropped (nothing to undo, nothing to redo). A cap of 0 keeps no step. An undo or redo
// of a size step can make that step larger (it then holds the larger image): the oldest undo steps,
// then the farthest redo steps are dropped until the cap holds again. The baseline is NOT counted
// in the cap: it is at most one more copy of the image, less its shared tiles (baselineBytes()). A
// failure to allocate while committing (or while copying a shared tile out) drops every step; the
// history then records nothing until a later commit manages to take the baseline again (that
// commit reports kFailed when a change came meanwhile). Commit never throws; Undo and Redo raise
// the box's error 7 when they cannot take the step's size back or give its tiles pixels of their
// own, with nothing changed (see Undo).
//
// Shared tiles: a baseline tile may hold no pixels of its own, standing for the image's tile, which
// then has the same pixels. Reset takes a copy of every tile; a step that changes every tile (a
// filter of the whole canvas) takes the baseline's tiles, which are then all shared, rather than
// having the image copied into the baseline again; and the box rewrites its image in place for a
// TransformImage while the baseline holds every tile itself (keepsEveryPixel). The box announces every write before it happens (ImageWatch), and the
// history copies a shared tile out just before its pixels change, so a write can never lose what
// the tile held. When the box puts a new buffer in place of its image (TransformImage, ReplaceImage,
// OpenImage), the old buffer is the baseline's picture of the image: the history takes it whole
// and every tile becomes shared. Such a step that changed every tile and kept the box state keeps
// the old buffer itself (a whole step: no copy; undo and redo exchange the buffers); one that
// changed only some tiles keeps copies of those tiles, as any other step. Either way the step holds
// and counts what a step of tiles would. The buffer a whole step gives up when it is dropped is kept
// as the spare that the box's next TransformImage fills, so that a repeated filter reuses warm
// memory (spareBytes(); dropped by Reset).
//
// The box must outlive the history. Boxes with AutoSize on are not supported (the picture is put
// back with the box's own SetPicture, which would resize them). Calls are on the GUI thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/forms/Picture.h"
#include "platform/forms/PictureBox.h"
#include "platform/raster/Geometry.h"

namespace forms {

class PictureBoxHistory : private ImageWatch {
  public:
    static constexpr int kTileSize = 64;
    static constexpr std::size_t kDefaultCapBytes = std::size_t{256} << 20;  // 256 MiB

    enum class CommitResult {
        kUnchanged,  // nothing changed since the last commit: nothing recorded
        kRecorded,   // one step recorded
        kTooLarge,   // the change is larger than the cap: not recorded, every step dropped
        kFailed,     // memory ran out: every step dropped, the baseline is taken again later
    };

    // Takes the box's current image as the baseline (allocation failure: as after kFailed).
    explicit PictureBoxHistory(PictureBox& box, std::size_t capBytes = kDefaultCapBytes);
    PictureBoxHistory(const PictureBoxHistory&) = delete;
    PictureBoxHistory& operator=(const PictureBoxHistory&) = delete;
    ~PictureBoxHistory();

    // Drops every step and takes the box's current image as the new baseline.
    void Reset();
    // Records everything that changed in the box's image since the last commit as one step.
    CommitResult Commit();

    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    // Commits pending changes, then puts the box back to the state before the latest step: pixels,
    // size, back colour and picture. Returns false when there is nothing to undo. When the box cannot
    // take the old size (SetSize raises error 7), the error goes on to the caller and the box and
    // the history are as they were after the commit. The box repaints through its dirty rectangles.
    bool Undo();
    // Commits pending changes (which drops the redo branch if anything had changed), then redoes the
    // step undone last. Returns false when there is nothing to redo. Errors as for Undo.
    bool Redo();

    // True when the last Undo or Redo changed the box's size (the caller relays out around it).
    bool lastChangedSize() const { return m_lastChangedSize; }

    std::size_t undoCount() const { return m_undo.size(); }
    std::size_t redoCount() const { return m_redo.size(); }
    // Bytes held by the steps (the figure the cap applies to): their tiles and whole images, and
    // the pictures that only steps keep (an open or a new canvas leaves the old picture to its step).
    std::size_t stepBytes() const;
    // Pixel bytes the baseline holds of its own (at most one copy of the image, less its shared
    // tiles; not counted in the cap).
    std::size_t baselineBytes() const;
    // Pixel bytes of the spare buffer (not counted in the cap).
    std::size_t spareBytes() const { return m_spare.byteCount(); }
    std::size_t capBytes() const { return m_capBytes; }
    // A new cap; steps beyond it are dropped at once, oldest first.
    void SetCapBytes(std::size_t capBytes);

    // The tiled copy of an image: tile i covers TileRect(i) (image pixels, right/bottom exclusive)
    // and holds its rows one after another, TileRect(i).width() pixels each.
    struct TileGrid {
        int width = 0, height = 0;  // image size in pixels
        int cols = 0, rows = 0;     // tiles across and down
        std::vector<std::unique_ptr<std::uint32_t[]>> tiles;
        raster::RECT TileRect(int index) const;
        std::size_t TileBytes(int index) const;
        std::size_t Bytes() const;
    };

  private:
    // What the box redraws from, beside the pixels.
    struct BoxState {
        int width = 0, height = 0;  // outer size
        OleColor backColor = 0;
        Picture picture;
        bool SameAs(const BoxState& other) const;
    };
    struct Tile {
        int index;
        std::size_t words;  // pixels held (edge tiles are smaller)
        std::unique_ptr<std::uint32_t[]> pixels;
    };
    // One user action. A size step holds the whole image of the other side in `whole`; a whole step
    // of the same size the other side's image buffer in `image`; any other step holds the tiles of
    // the other side that differ. `state` is the other side's box state.
    struct Step {
        bool resized = false;
        TileGrid whole;
        raster::Surface image;
        std::vector<Tile> tiles;
        BoxState state;
        std::size_t bytes = 0;
    };

    BoxState Capture() const;
    CommitResult CommitResized(const BoxState& now);
    CommitResult CommitTiles(const BoxState& now, std::vector<int> written);
    std::vector<int> ChangedTiles(std::vector<int> written) const;
    CommitResult Fail();
    void Push(Step step);
    void DropAll();
    void Trim();
    std::size_t PictureBytes(std::size_t undoFrom, std::size_t redoFrom) const;
    std::size_t LeftPictureBytes(const BoxState& now) const;
    void DropRedo();
    std::vector<std::unique_ptr<std::uint32_t[]>> ReclaimTiles(std::size_t incoming);
    bool RetakeBaseline();
    void ApplyToBox(Step& step);
    void ApplyWholeImage(Step& step);
    void RestoreTiles(const std::vector<Tile>& tiles);
    CommitResult CommitEveryTile(const BoxState& now, const std::vector<int>& changed, std::size_t bytes);
    CommitResult CommitReplaced(const BoxState& now, std::vector<int> written);
    std::vector<int> ChangedFromBefore(std::vector<int> written) const;
    void ShareAllTiles();
    void OwnTile(int index);
    void OwnTiles(const std::vector<int>& indices);
    void OwnTilesIn(const raster::RECT& r);
    void LoseTrack();
    void ForgetKnownChanges(const raster::RECT& r);
    void KeepSpare(raster::Surface buffer);
    void KeepSparesOf(std::vector<Step>& steps, std::size_t from, std::size_t to);

    // ImageWatch: what the box tells of its image.
    void imageWillChange(const raster::RECT& r) noexcept override;
    void imageReplaced(raster::Surface old, const std::vector<int>& written,
                       const std::vector<std::uint8_t>* differs) noexcept override;
    raster::Surface spareImage(int width, int height) noexcept override;
    bool keepsEveryPixel() const noexcept override;

    PictureBox& m_box;
    std::size_t m_capBytes;
    TileGrid m_baseline;
    std::size_t m_sharedTiles = 0;  // baseline tiles without pixels of their own
    // The image as of the last commit, when its buffer was put aside since (the baseline's tiles
    // are all shared and stand for nothing meanwhile).
    raster::Surface m_before;
    // Per tile, while m_before is held: 1 where the image is known to differ from it (a transform
    // compared them as it wrote), so the commit need not compare again; cleared by any later write.
    std::vector<std::uint8_t> m_knownChanged;
    raster::Surface m_spare;
    bool m_applying = false;    // undo or redo is writing the box: its writes are the history's own
    raster::Surface m_incoming;  // the buffer the box gave up while m_applying
    BoxState m_state;
    bool m_valid = false;      // false after an allocation failure, until the baseline is taken again
    bool m_lost = false;       // a change came while a shared tile could not be kept: not recorded
    std::vector<Step> m_undo;  // front = oldest, back = latest
    std::vector<Step> m_redo;  // back = the next to redo
    std::size_t m_stepBytes = 0;  // tile and whole-image pixels of the steps
    bool m_lastChangedSize = false;
};

}  // namespace forms
