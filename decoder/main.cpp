// vellora_decode -- PATH: reads the picture file at PATH with Qt's readers,
// upright by its orientation, reduces it to the image screen's 65536 grey
// levels and writes them to standard output (image/decoding.h), then exits
// with 0; exits with 1, writing nothing, when the file gives no levels. The
// image screen starts it for every new picture, so that a file which makes
// a reader loop, crash or swell ends this process and not the lecture.

#include "image/decoding.h"
#include "image/sources.h"

#include <QCoreApplication>
#include <QString>

#include <cstring>

#include <unistd.h>

int main(int argc, char *argv[])
{
    // before any file is read: the operating system's bounds
    image::limitThisProcessForDecoding();
    if (argc != 3 || std::strcmp(argv[1], "--") != 0)
        return 2;
    // Qt's readers are plugins, found through the application's library paths
    QCoreApplication app(argc, argv);
    const std::vector<int> levels = image::greyLevels(image::loadPicture(QString::fromLocal8Bit(argv[2])));
    if (levels.empty())
        return 1;
    return image::writeAnswer(STDOUT_FILENO, levels) ? 0 : 1;
}
