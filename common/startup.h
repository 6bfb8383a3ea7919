#pragma once

/// Qt's high-DPI set-up, which Qt reads only while the application object is
/// made: called first by the program and by the tests that show its screens
/// on a real display, so that they see the screens as the lecturer does.
void scaleWithDesktop();
