#pragma once

class QLabel;

/// Makes a picture surface paint every pixel of its own: the style sheet's
/// opaque background, then the picture. Marked opaque, a new picture
/// repaints the surface alone and not first the window beneath it; Qt then
/// leaves the label's background out, and a paint filter that the label owns
/// paints it as Qt does, only where the picture does not cover it.
void makeOpaqueSurface(QLabel *surface);
