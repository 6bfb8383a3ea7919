#pragma once

#include "common/picturefiles.h"
#include "transform/fft2d.h"

#include <QString>

// The grids of the image screen and the state that every image screen
// shares. Throughout the image model, element (x, y) of a grid is element y
// of row x, with x the horizontal picture coordinate (left to right) and y
// the vertical one (top to bottom). Grey levels are flat vectors indexed
// x·256 + y.
namespace image {

/// Side of every grid and of the full-size pictures, and its base-2 logarithm.
constexpr int gridSide = 256;
constexpr int gridLog2 = 8;
/// Elements of one grid, also the length of a grey-level vector.
constexpr int gridSize = gridSide * gridSide;

/// One 256 × 256 ComplexGrid that it owns: 256 row pointers, each row
/// allocated on its own and zero-filled. No grid exists until the first
/// replace(). Not copyable.
class OwnedGrid
{
public:
    OwnedGrid() = default;
    ~OwnedGrid();
    OwnedGrid(const OwnedGrid &) = delete;
    OwnedGrid &operator=(const OwnedGrid &) = delete;

    /// Releases the old grid, if any (every row, then the pointer array),
    /// and allocates a new one with every element 0.
    void replace();
    bool exists() const { return grid != nullptr; }
    /// The grid for fft2d and the model's functions; null before replace().
    ComplexGrid rows() const { return grid; }
    ComplexExt &at(int x, int y) { return grid[x][y]; }
    const ComplexExt &at(int x, int y) const { return grid[x][y]; }

private:
    void release();

    ComplexGrid grid = nullptr;
};

/// Where the image screen finds its picture until a file is opened: the
/// default picture, beside the program.
inline QString defaultPicturePath()
{
    return QString::fromLatin1(picturefiles::defaultPicture);
}

/// The state every image screen shares and takes over from the one before:
/// the three grids, the picture path (the default until a file is opened),
/// the spectrum zoom (1, 2 or 4) and the input view (−1 combined input,
/// 1 clean source).
struct ImageState
{
    OwnedGrid sourceGrid;
    OwnedGrid workingGrid;
    OwnedGrid noiseGrid;
    QString imagePath = defaultPicturePath();
    int spectrumZoom = 1;
    int inputView = -1;
};

/// The one ImageState of the process, created on first use and kept until
/// the program ends.
ImageState &sharedState();

} // namespace image
