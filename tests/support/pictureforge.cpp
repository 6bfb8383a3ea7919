#include "tests/support/pictureforge.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

#include <array>

namespace forge {

// --- bytes -----------------------------------------------------------------

void appendBig16(QByteArray &out, int value)
{
    out.append(char(value >> 8)).append(char(value));
}

void appendBig32(QByteArray &out, quint32 value)
{
    out.append(char(value >> 24)).append(char(value >> 16)).append(char(value >> 8)).append(char(value));
}

void appendLittle16(QByteArray &out, int value)
{
    out.append(char(value)).append(char(value >> 8));
}

void appendLittle32(QByteArray &out, quint32 value)
{
    out.append(char(value)).append(char(value >> 8)).append(char(value >> 16)).append(char(value >> 24));
}

void setBig16(QByteArray &bytes, int at, int value)
{
    qToBigEndian(quint16(value), bytes.data() + at);
}

void setBig32(QByteArray &bytes, int at, quint32 value)
{
    qToBigEndian(value, bytes.data() + at);
}

void setLittle32(QByteArray &bytes, int at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

quint32 crc32(const char *data, int size)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t {};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (int i = 0; i < size; ++i)
        c = table[(c ^ quint8(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// --- PNG -------------------------------------------------------------------

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray out;
    appendBig32(out, quint32(data.size()));
    out.append(type, 4).append(data);
    appendBig32(out, crc32(out.constData() + 4, out.size() - 4));
    return out;
}

QByteArray pngHeader(quint32 width, quint32 height, int depth, int colourType, int interlace)
{
    QByteArray header;
    appendBig32(header, width);
    appendBig32(header, height);
    header.append(char(depth)).append(char(colourType)).append('\0').append('\0').append(char(interlace));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header);
}

QByteArray zlibStream(const QByteArray &raw, int level)
{
    // qCompress puts the length in front of a plain zlib stream
    return qCompress(raw, level).mid(4);
}

QByteArray png(quint32 width, quint32 height, int depth, int colourType, const QByteArray &scanlines,
    int level, int interlace, const QByteArray &palette)
{
    QByteArray out = pngHeader(width, height, depth, colourType, interlace);
    if (!palette.isEmpty())
        out.append(pngChunk("PLTE", palette));
    out.append(pngChunk("IDAT", zlibStream(scanlines, level)));
    return out.append(pngChunk("IEND", QByteArray()));
}

QByteArray unfilteredScanlines(const QByteArray &rows, int height)
{
    const int stride = rows.size() / height;
    QByteArray out;
    for (int y = 0; y < height; ++y)
        out.append('\0').append(rows.mid(y * stride, stride));
    return out;
}

QByteArray withPngSize(QByteArray png, quint32 width, quint32 height)
{
    // IHDR's type at 12, width at 16, height at 20, its CRC at 29
    setBig32(png, 16, width);
    setBig32(png, 20, height);
    setBig32(png, 29, crc32(png.constData() + 12, 17));
    return png;
}

// --- GIF -------------------------------------------------------------------

QByteArray gifHeader(int width, int height, const QByteArray &colourTable, int colourResolution)
{
    const int entries = colourTable.size() / 3;
    int sizeBits = 0;
    while ((2 << sizeBits) < entries)
        ++sizeBits;
    Q_ASSERT((2 << sizeBits) == entries && sizeBits < 8);
    QByteArray out("GIF89a");
    appendLittle16(out, width);
    appendLittle16(out, height);
    out.append(char(0x80 | (colourResolution - 1) << 4 | sizeBits)); // a global table follows
    out.append("\x00\x00", 2); // background 0, square pixels
    return out.append(colourTable);
}

QByteArray gifLoopForever()
{
    return QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
}

QByteArray gifImageData(const QByteArray &indices, int codeSize, int clearEvery)
{
    const int clear = 1 << codeSize;
    const int end = clear + 1;
    const int codeBits = codeSize + 1;
    QByteArray packed;
    quint32 bits = 0;
    int count = 0;
    const auto put = [&](int code) {
        bits |= quint32(code) << count;
        count += codeBits;
        while (count >= 8) {
            packed.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    for (int i = 0; i < indices.size(); ++i) {
        if (i % clearEvery == 0)
            put(clear);
        put(quint8(indices[i]) & (clear - 1));
    }
    put(end);
    if (count > 0)
        packed.append(char(bits & 0xFF));

    QByteArray out(1, char(codeSize)); // minimum code size
    for (int at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        out.append(char(block.size())).append(block);
    }
    return out.append('\0');
}

QByteArray gifFrame(int left, int top, int width, int height, const QByteArray &imageData, int delay)
{
    QByteArray out;
    if (delay >= 0) {
        // graphic control: leave the frame in place, no transparency
        out.append("\x21\xf9\x04\x04", 4);
        appendLittle16(out, delay);
        out.append("\x00\x00", 2);
    }
    out.append(',');
    appendLittle16(out, left);
    appendLittle16(out, top);
    appendLittle16(out, width);
    appendLittle16(out, height);
    out.append('\0'); // no local colour table, not interlaced
    return out.append(imageData);
}

// --- JPEG ------------------------------------------------------------------

int jpegSegment(const QByteArray &jpeg, std::initializer_list<quint8> kinds)
{
    int at = 2;
    while (at + 4 <= jpeg.size() && quint8(jpeg[at]) == 0xFF) {
        const quint8 kind = quint8(jpeg[at + 1]);
        for (quint8 k : kinds)
            if (kind == k)
                return at;
        if (kind == 0xDA)
            return -1;
        at += 2 + (quint8(jpeg[at + 2]) << 8 | quint8(jpeg[at + 3]));
    }
    return -1;
}

QByteArray withJpegSize(QByteArray jpeg, int width, int height)
{
    const int frame = jpegSegment(jpeg, { 0xC0, 0xC1, 0xC2 });
    if (frame < 0)
        qFatal("no frame header in the JPEG");
    setBig16(jpeg, frame + 5, height);
    setBig16(jpeg, frame + 7, width);
    return jpeg;
}

// --- BMP -------------------------------------------------------------------

QByteArray withBmpSize(QByteArray bmp, qint32 width, qint32 height)
{
    setLittle32(bmp, 18, quint32(width));
    setLittle32(bmp, 22, quint32(height));
    return bmp;
}

// --- TIFF ------------------------------------------------------------------

QByteArray withTiffSize(QByteArray tiff, quint32 width, quint32 height)
{
    if (tiff.size() < 8 || (!tiff.startsWith("II") && !tiff.startsWith("MM")))
        qFatal("not a TIFF");
    const bool big = tiff.startsWith("MM");
    const auto read = [&](int at, int bytes) {
        quint32 value = 0;
        for (int i = 0; i < bytes; ++i) {
            const quint32 byte = quint8(tiff[at + (big ? i : bytes - 1 - i)]);
            value = value << 8 | byte;
        }
        return value;
    };
    const auto put = [&](int at, int bytes, quint32 value) {
        for (int i = 0; i < bytes; ++i)
            tiff[at + (big ? bytes - 1 - i : i)] = char(value >> (8 * i) & 0xFF);
    };
    const int directory = int(read(4, 4));
    if (directory < 8 || directory + 2 > tiff.size())
        qFatal("no directory in the TIFF");
    const int entries = int(read(directory, 2));
    int found = 0;
    for (int i = 0; i < entries && directory + 2 + 12 * (i + 1) <= tiff.size(); ++i) {
        const int entry = directory + 2 + 12 * i;
        const quint32 tag = read(entry, 2);
        if (tag != 256 && tag != 257)
            continue;
        const quint32 value = tag == 256 ? width : height;
        // one value, held in the entry itself, at its start
        const quint32 type = read(entry + 2, 2);
        if (type == 3 && value <= 0xFFFF)
            put(entry + 8, 2, value);
        else if (type == 4)
            put(entry + 8, 4, value);
        else
            qFatal("TIFF size of type %u cannot hold %u", type, value);
        ++found;
    }
    if (found != 2)
        qFatal("the TIFF's directory lacks its width or length");
    return tiff;
}

// --- Qt's writers ----------------------------------------------------------

QByteArray encoded(const QImage &picture, const char *format, int quality, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(picture))
        qFatal("cannot write %s: %s", format, qPrintable(writer.errorString()));
    return bytes;
}

} // namespace forge
