// Settings file benchmark: times what the window does with Settings.ini when it opens (nine keys
// read) and when it closes (nine keys written), key by key through TIniFile and all at once through
// TIniEditor, on a large file (by default about 37 MB: many sections of other programs' keys
// before the window's own). Prints the seconds of each way.
//   settings_bench [megabytes] [file]
#include "IniFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

const char* const Keys[] = {"Format",        "Rotate",     "OutPutDir", "Del", "SaveToDir",
                            "OpenOutputDir", "AutoResize", "X",         "Y"};

void MakeFile(const QString& path, qint64 megabytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::exit(1);
    QByteArray block;
    for (int section = 0; block.size() < (1 << 20); ++section) {
        block += "[Section" + QByteArray::number(section) + "]\n";
        for (int key = 0; key < 20; ++key)
            block += "Key" + QByteArray::number(key) + "=some value of another program\n";
    }
    for (qint64 i = 0; i < megabytes; ++i)
        file.write(block);
    file.write("[Options]\nFormat=2\nRotate=1\nOutPutDir=/home/user/out/\nDel=0\nSaveToDir=1\n"
               "OpenOutputDir=0\nAutoResize=1\nX=1024\nY=768\n");
}

double Seconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    const qint64 megabytes = argc > 1 ? std::atoll(argv[1]) : 37;
    QTemporaryDir dir;
    const QString path = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath("Settings.ini");
    if (argc <= 2)
        MakeFile(path, megabytes);
    std::printf("file: %lld bytes\n", static_cast<long long>(QFile(path).size()));
    const QString section = QStringLiteral("Options");

    QElapsedTimer timer;
    timer.start();
    {
        const TIniFile ini(path);
        for (const char* key : Keys)
            ini.ReadString(section, key, QString());
    }
    std::printf("open, key by key (TIniFile):  %.3f s\n", Seconds(timer));
    timer.restart();
    {
        TIniFile ini(path);
        int n = 0;
        for (const char* key : Keys)
            ini.WriteString(section, key, QString::number(++n)); // each one changes the file
    }
    std::printf("close, key by key (TIniFile): %.3f s\n", Seconds(timer));

    timer.restart();
    {
        const TIniEditor ini(path);
        for (const char* key : Keys)
            ini.ReadString(section, key, QString());
    }
    std::printf("open, all at once (TIniEditor):  %.3f s\n", Seconds(timer));
    timer.restart();
    {
        TIniEditor ini(path);
        int n = 100;
        for (const char* key : Keys)
            ini.WriteString(section, key, QString::number(++n));
        ini.Save();
    }
    std::printf("close, all at once (TIniEditor): %.3f s\n", Seconds(timer));
    return 0;
}
