#pragma once

/// Qt's own texts in the Russian edition: the file dialog, the buttons of
/// the message boxes, the line edits' context menu. They are read from the
/// system's translations of Qt (Debian's qttranslations5-l10n); without
/// them Qt's texts stay English. Only Qt's own texts are translated: the
/// program's texts are shown as written. Call once, after the application
/// object is made.
void translateQtTexts();
