#pragma once

#include <QImage>

// Smooth scaling of the screen's pictures to their surfaces, the rows
// shared out over the cores.
namespace image {

/// The picture as 32-bit pixels, scaled to fit side × side keeping its
/// aspect ratio: the same pixels as
/// picture.convertToFormat(QImage::Format_RGB32).scaled(side, side,
/// Qt::KeepAspectRatio, Qt::SmoothTransformation). An enlargement (the
/// screen's case: 256 × 256 pictures on larger surfaces) is computed here, by
/// the same bilinear arithmetic, with the rows spread over the cores; any
/// other size is left to QImage::scaled.
QImage smoothScaled(const QImage &picture, int side);

} // namespace image
