// Camera RAW: makes a DNG of a photo-like scene (DngFiles.h) and times one conversion of it in
// the engine, for comparing the full development, the half-size development and the camera's
// preview. Peak memory is measured around it: run under /usr/bin/time -v, one mode a process.
// Usage: raw_bench make FILE WIDTH HEIGHT [PREVIEW_WIDTH PREVIEW_HEIGHT]
//        raw_bench read FILE full|half|preview [FIT_WIDTH FIT_HEIGHT]
// "read" prints "mode: MS ms, WxH"; full develops at full size (no fit unless given), half fits
// to a quarter of each side unless a fit is given (developed at half size), preview asks for the
// camera's preview.

#include "DngFiles.h"
#include "Pipeline.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Smooth shades of every hue with a little grain, in linear fractions of the white level.
QImage PhotoScene(int w, int h) {
    QImage scene(w, h, QImage::Format_RGB32);
    std::uint32_t noise = 12345;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(scene.scanLine(y));
        for (int x = 0; x < w; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = int(noise >> 29);
            row[x] = qRgb(40 + (x * 160 / w) + grain, 30 + (y * 150 / h) + grain,
                          60 + ((x + y) * 100 / (w + h)) + grain);
        }
    }
    return scene;
}

int Make(const char* path, int w, int h, int pw, int ph) {
    TDngSpec spec;
    spec.Scene = PhotoScene(w, h);
    if (pw > 0 && ph > 0) {
        QBuffer buffer(&spec.PreviewJpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(92);
        writer.write(PhotoScene(pw, ph));
    }
    const QByteArray dng = MakeDng(spec);
    QFile file(QString::fromLocal8Bit(path));
    if (dng.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(dng) != dng.size()) {
        std::fprintf(stderr, "cannot make %s\n", path);
        return 1;
    }
    std::printf("%s: %d x %d, %lld bytes\n", path, w, h, static_cast<long long>(dng.size()));
    return 0;
}

int Read(const char* path, const char* mode, int fw, int fh) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    TPictureRequest request;
    request.RawPreview = std::strcmp(mode, "preview") == 0;
    if (fw > 0 && fh > 0) {
        request.Fit = true;
        request.Box = QSize(fw, fh);
    } else if (std::strcmp(mode, "half") == 0) {
        TDecodeProbe probe;
        if (!ProbeEncoded(bytes, probe))
            return 1;
        request.Fit = true;
        request.Box = probe.Size / 4;
    }
    const auto start = std::chrono::steady_clock::now();
    const TDecodedPicture picture = ReadPicture(bytes, request);
    const auto stop = std::chrono::steady_clock::now();
    if (picture.Image.isNull()) {
        std::fprintf(stderr, "%s: %s\n", path, qPrintable(picture.Failure.Reason));
        return 1;
    }
    std::printf("%s: %.0f ms, %d x %d\n", mode,
                std::chrono::duration<double, std::milli>(stop - start).count(),
                picture.Image.width(), picture.Image.height());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc >= 5 && std::strcmp(argv[1], "make") == 0)
        return Make(argv[2], std::atoi(argv[3]), std::atoi(argv[4]),
                    argc >= 7 ? std::atoi(argv[5]) : 0, argc >= 7 ? std::atoi(argv[6]) : 0);
    if (argc >= 4 && std::strcmp(argv[1], "read") == 0)
        return Read(argv[2], argv[3], argc >= 6 ? std::atoi(argv[4]) : 0,
                    argc >= 6 ? std::atoi(argv[5]) : 0);
    std::fprintf(stderr,
                 "usage: raw_bench make FILE W H [PW PH] | read FILE full|half|preview [FW FH]\n");
    return 2;
}
