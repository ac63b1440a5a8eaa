// Writes the program's icon as PNG files for the desktop's icon theme: one per size, from the same
// drawing as the window's icon. Run once when the drawing changes; the files are kept in the tree.
//   make_icons OUTPUT_FOLDER
#include "Pictures.h"

#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons OUTPUT_FOLDER\n");
        return 2;
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString path = QStringLiteral("%1/org.example.quarvel-%2.png")
                                 .arg(QString::fromLocal8Bit(argv[1]))
                                 .arg(size);
        if (!ApplicationPicture(size).save(path, "PNG")) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
