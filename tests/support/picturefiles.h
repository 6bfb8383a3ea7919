#pragma once

#include "tests/support/pictureforge.h"

#include <QByteArray>
#include <QFile>
#include <QString>

/// encoded(picture, "PNG"): the bytes of a picture in a format, from Qt's writer.
using forge::encoded;

/// Writes bytes to a new file; false if any of it could not be written.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
