#include "image/grid.h"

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
        grid[x] = new ComplexExt[gridSide]();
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
