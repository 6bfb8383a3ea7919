#pragma once

// Picture files put together byte by byte, or patched after Qt has written
// them, for the tests and for the generators of the committed corpora
// (tests/data/make_badpictures.cpp, tests/fuzz/make_picture_seeds.cpp).
// Every function gives the same bytes on every run: the corpora are
// regenerated from them and must not change unless a generator does.

#include <QByteArray>
#include <QImage>
#include <QtGlobal>

#include <initializer_list>

namespace forge {

// --- bytes -----------------------------------------------------------------

void appendBig16(QByteArray &out, int value);
void appendBig32(QByteArray &out, quint32 value);
void appendLittle16(QByteArray &out, int value);
void appendLittle32(QByteArray &out, quint32 value);
/// Overwrites the bytes at `at`, which must already be there.
void setBig16(QByteArray &bytes, int at, int value);
void setBig32(QByteArray &bytes, int at, quint32 value);
void setLittle32(QByteArray &bytes, int at, quint32 value);

/// CRC-32 as PNG and zlib use it (polynomial 0xEDB88320, reflected,
/// starting from and finished with all ones).
quint32 crc32(const char *data, int size);

// --- PNG -------------------------------------------------------------------

/// Length, type, data and the CRC over type and data.
QByteArray pngChunk(const char *type, const QByteArray &data);
/// The signature and the IHDR chunk; compression and filter method 0.
QByteArray pngHeader(quint32 width, quint32 height, int depth, int colourType, int interlace = 0);
/// A zlib stream of `raw` at qCompress's `level` (-1: zlib's default).
QByteArray zlibStream(const QByteArray &raw, int level = -1);
/// Header, an optional PLTE, one IDAT of `scanlines` (each row behind its
/// filter byte, as the file stores them) compressed at `level`, and IEND.
QByteArray png(quint32 width, quint32 height, int depth, int colourType, const QByteArray &scanlines,
    int level = -1, int interlace = 0, const QByteArray &palette = QByteArray());
/// `height` rows of equal length, each put behind filter byte 0 (none).
QByteArray unfilteredScanlines(const QByteArray &rows, int height);
/// The PNG with its header made to claim width × height, the header's CRC
/// made good again so that only the size is wrong.
QByteArray withPngSize(QByteArray png, quint32 width, quint32 height);

// --- GIF -------------------------------------------------------------------

/// "GIF89a", the logical screen and a global colour table of 2, 4, ... 256
/// RGB entries; `colourResolution` bits per primary, background 0.
QByteArray gifHeader(int width, int height, const QByteArray &colourTable, int colourResolution);
/// The application extension that makes an animation loop for ever.
QByteArray gifLoopForever();
/// LZW data of `indices` (each below 2^codeSize), every pixel a code of its
/// own, the codes held at `codeSize` + 1 bits: a clear code before every
/// `clearEvery` pixels keeps the decoder's table too small to widen them,
/// which needs `clearEvery` <= 2^codeSize - 2.
QByteArray gifImageData(const QByteArray &indices, int codeSize, int clearEvery);
/// An image descriptor at (left, top), no local colour table, not
/// interlaced, then its data; behind a graphic control that leaves the
/// frame in place for `delay` hundredths of a second, if `delay` >= 0.
QByteArray gifFrame(int left, int top, int width, int height, const QByteArray &imageData, int delay = -1);

// --- JPEG ------------------------------------------------------------------

/// Offset of the first marker of `kinds`, walking the segments from the
/// start of the picture; -1 if there is none before the scan.
int jpegSegment(const QByteArray &jpeg, std::initializer_list<quint8> kinds);
/// The JPEG with its frame header (baseline, extended or progressive)
/// made to claim width × height; stops the program if there is none.
QByteArray withJpegSize(QByteArray jpeg, int width, int height);

// --- BMP -------------------------------------------------------------------

/// The BMP with its information header made to claim width × height (a
/// negative height: stored top down).
QByteArray withBmpSize(QByteArray bmp, qint32 width, qint32 height);

// --- TIFF ------------------------------------------------------------------

/// The TIFF, of either byte order, with the width and length in its first
/// directory made to claim width × height, each in the type the writer gave
/// it (SHORT or LONG); stops the program if the directory lacks either or a
/// SHORT cannot hold the value.
QByteArray withTiffSize(QByteArray tiff, quint32 width, quint32 height);

// --- Qt's writers ----------------------------------------------------------

/// The bytes of `picture` in `format` ("PNG", "JPEG", "BMP", ...) from
/// QImageWriter at `quality` (-1: the writer's default); stops the program
/// if the writer fails.
QByteArray encoded(const QImage &picture, const char *format, int quality = -1, bool progressive = false);

} // namespace forge
