#pragma once

class QWidget;

/// Lays out anew, from `window` down to `deepest`, every layout that a change
/// below it left to be redone (a picture taken off a label, say), as showing
/// a new window does before its show event: afterwards each widget on that
/// chain has the size that its layout gives it now.
void layOutNow(QWidget *window, QWidget *deepest);
