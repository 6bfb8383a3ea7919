#include "image/picturecache.h"
#include "image/sources.h"
#include "tests/support/picturefiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

// The grey levels kept from the picture file read last: the same levels as
// decoding it, read again whenever the file is another one or has changed,
// and never kept from a file that gives none.
class TestPictureCache : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void sameLevelsAsDecoding_data();
    void sameLevelsAsDecoding();
    void changedFileIsReadAgain_data();
    void changedFileIsReadAgain();
    void keepsOnePictureUntouchedByFailures();
    void failureIsNotKept();
    void relativePathInAnotherFolder();

private:
    QString write(const QString &name, const QImage &picture, const char *format);

    QTemporaryDir folder;
    QString startFolder;
};

namespace {

// A picture whose every pixel tells where it is, shifted by `seed`.
QImage pattern(int width, int height, int seed)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb((x * 7 + seed) & 255, (y * 5 + 3 * seed) & 255, (x ^ y) & 255));
    return picture;
}

std::vector<int> decoded(const QString &path)
{
    return image::greyLevels(image::loadPicture(path));
}

// Gives the file the modification time it had, so that only its contents
// tell it from before.
bool restoreTime(const QString &path, const QDateTime &modified)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.setFileTime(modified, QFileDevice::FileModificationTime)
        && QFileInfo(path).lastModified() == modified;
}

} // namespace

void TestPictureCache::init()
{
    QVERIFY(folder.isValid());
    if (startFolder.isEmpty())
        startFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(startFolder));
}

QString TestPictureCache::write(const QString &name, const QImage &picture, const char *format)
{
    const QString path = folder.filePath(name);
    if (!writeFile(path, encoded(picture, format)))
        return QString();
    return path;
}

void TestPictureCache::sameLevelsAsDecoding_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("shipped picture") << image::defaultPicturePath();
    QTest::newRow("jpeg") << write("pattern.jpg", pattern(640, 400, 1), "JPEG");
    QTest::newRow("png taller than wide") << write("tall.png", pattern(300, 700, 2), "PNG");
}

// Read from the file and then from what is kept: the levels decoding gives.
void TestPictureCache::sameLevelsAsDecoding()
{
    QFETCH(QString, path);
    const std::vector<int> expected = decoded(path);
    QCOMPARE(int(expected.size()), image::gridSize);
    QVERIFY(image::pictureLevels(path) == expected);
    QVERIFY(image::pictureLevels(path) == expected);
}

void TestPictureCache::changedFileIsReadAgain_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("widthAfter");
    QTest::addColumn<bool>("keepTime");
    // a BMP of the same size has the same length; only the time tells
    QTest::newRow("other length and time") << QByteArray("PNG") << 320 << false;
    QTest::newRow("same length, other time") << QByteArray("BMP") << 300 << false;
    QTest::newRow("other length, same time") << QByteArray("BMP") << 320 << true;
}

void TestPictureCache::changedFileIsReadAgain()
{
    QFETCH(QByteArray, format);
    QFETCH(int, widthAfter);
    QFETCH(bool, keepTime);

    const QString path = write("changing", pattern(300, 300, 10), format);
    QVERIFY(image::pictureLevels(path) == decoded(path));
    const QDateTime first = QFileInfo(path).lastModified();

    QVERIFY(write("changing", pattern(widthAfter, 300, 99), format) == path);
    if (keepTime) {
        QVERIFY(restoreTime(path, first));
    } else {
        QVERIFY(restoreTime(path, first.addSecs(-60)));
    }
    const std::vector<int> now = decoded(path);
    QVERIFY(image::pictureLevels(path) == now);
    QVERIFY(image::pictureLevels(path) != image::greyLevels(pattern(300, 300, 10)));
}

// A file that keeps its length and time passes for the one read before: the
// kept levels come back without a decode. Other files that fail leave them
// alone; another good one takes their place.
void TestPictureCache::keepsOnePictureUntouchedByFailures()
{
    const QString path = write("kept.bmp", pattern(300, 300, 20), "BMP");
    const std::vector<int> before = image::pictureLevels(path);
    QVERIFY(before == decoded(path));
    const QDateTime modified = QFileInfo(path).lastModified();
    QVERIFY(write("kept.bmp", pattern(300, 300, 21), "BMP") == path);
    QVERIFY(restoreTime(path, modified));
    QVERIFY(decoded(path) != before);
    QVERIFY(image::pictureLevels(path) == before);

    QVERIFY(writeFile(folder.filePath("text.png"), "no picture in here\n"));
    QVERIFY(image::pictureLevels(folder.filePath("text.png")).empty());
    QVERIFY(image::pictureLevels(folder.filePath("missing.png")).empty());
    QVERIFY(image::pictureLevels(folder.path()).empty());
    QVERIFY(image::pictureLevels(path) == before);

    const QString other = write("other.png", pattern(256, 256, 22), "PNG");
    QVERIFY(image::pictureLevels(other) == decoded(other));
    QVERIFY(image::pictureLevels(path) == decoded(path));
}

// A file that gives no levels is tried again each time, and a picture that
// turns into such a file gives none.
void TestPictureCache::failureIsNotKept()
{
    // text as long as the picture, so that only the contents differ
    const QString path = folder.filePath("later.png");
    const QByteArray png = encoded(pattern(300, 300, 30), "PNG");
    QVERIFY(writeFile(path, QByteArray(png.size(), 'x')));
    QVERIFY(image::pictureLevels(path).empty());
    const QDateTime modified = QFileInfo(path).lastModified();
    QVERIFY(writeFile(path, png));
    QVERIFY(restoreTime(path, modified));
    QVERIFY(image::pictureLevels(path) == decoded(path));

    QVERIFY(writeFile(path, "gone again\n"));
    QVERIFY(restoreTime(path, modified.addSecs(10)));
    QVERIFY(image::pictureLevels(path).empty());
    QVERIFY(image::pictureLevels(path).empty());
}

// The same relative path names another file once the current folder
// changes (the screen's default picture is such a path).
void TestPictureCache::relativePathInAnotherFolder()
{
    QVERIFY(QDir(folder.path()).mkpath("a/images") && QDir(folder.path()).mkpath("b/images"));
    QVERIFY(!write("a/images/p.bmp", pattern(300, 300, 40), "BMP").isEmpty());
    QVERIFY(!write("b/images/p.bmp", pattern(300, 300, 41), "BMP").isEmpty());
    // of the same length and time, the two files differ only in where they are
    QVERIFY(restoreTime(
        folder.filePath("b/images/p.bmp"), QFileInfo(folder.filePath("a/images/p.bmp")).lastModified()));
    const QString relative = QStringLiteral("./images/p.bmp");

    QVERIFY(QDir::setCurrent(folder.filePath("a")));
    const std::vector<int> a = image::pictureLevels(relative);
    QVERIFY(a == decoded(relative));
    QVERIFY(QDir::setCurrent(folder.filePath("b")));
    const std::vector<int> b = image::pictureLevels(relative);
    QVERIFY(b == decoded(relative));
    QVERIFY(a != b);
}

QTEST_MAIN(TestPictureCache)
#include "tst_picturecache.moc"
