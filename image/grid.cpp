#include "image/grid.h"

#include "image/threads.h"

#include <algorithm>

namespace image {

OwnedGrid::~OwnedGrid()
{
    release();
}

void OwnedGrid::replace()
{
    release();
    grid = new ComplexExt *[gridSide];
    for (int x = 0; x < gridSide; ++x)
        grid[x] = new ComplexExt[gridSide];
    // The rows freed just before are often handed back to the system, and
    // the new ones must then be faulted in page by page: the zeros are
    // written over the cores, and so are the faults.
    forRowBlocks(gridSide, [this](int begin, int end) {
        for (int x = begin; x < end; ++x)
            std::fill_n(grid[x], gridSide, ComplexExt { 0.0L, 0.0L });
    });
}

void OwnedGrid::release()
{
    if (!grid)
        return;
    for (int x = 0; x < gridSide; ++x)
        delete[] grid[x];
    delete[] grid;
    grid = nullptr;
}

ImageState &sharedState()
{
    static ImageState state;
    return state;
}

} // namespace image
