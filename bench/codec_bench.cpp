// Times each stage of converting one photo through the imaging layer, the way a conversion runs
// it: reading the file, decoding at full size and at the reduced size a fit needs, the fitted
// draw, the 32-bit bitmap, a quarter turn, the image built from the bitmap, and every encoder
// (into memory), with the encoded sizes; then the PNG writer on one thread and on all. The best of
// N runs is printed for each stage.
// Usage: codec_bench photo.jpg [repeats [fitW fitH]]

#include "MySkinGDIPlus.h"
#include "MySkinGraphics.h"
#include "PngSave.h"

#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// Processor time of the whole process (all threads) of the best run, next to its wall time:
// on a busy machine the processor time is the steadier figure.
double BestCpuMs = 0;

double CpuNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double Milliseconds(const std::function<void()>& work, int repeats) {
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const double cpu = CpuNow();
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto stop = std::chrono::steady_clock::now();
        const double wall = std::chrono::duration<double, std::milli>(stop - start).count();
        if (wall < best) {
            best = wall;
            BestCpuMs = CpuNow() - cpu;
        }
    }
    return best;
}

void Line(const char* stage, double ms, long long bytes = -1) {
    if (bytes >= 0)
        std::printf("%-28s %9.1f ms wall %9.1f ms cpu %12lld bytes\n", stage, ms, BestCpuMs, bytes);
    else
        std::printf("%-28s %9.1f ms wall %9.1f ms cpu\n", stage, ms, BestCpuMs);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: codec_bench photo [repeats [fitW fitH]]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const int fitW = argc > 4 ? std::atoi(argv[3]) : 800;
    const int fitH = argc > 4 ? std::atoi(argv[4]) : 600;

    QByteArray bytes;
    const double readMs = Milliseconds(
        [&] {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                bytes = f.readAll();
        },
        repeats);
    Line("read file", readMs, bytes.size());
    QImage full;
    Line("decode full", Milliseconds([&] { full = DecodeEncoded(bytes); }, repeats));
    if (full.isNull()) {
        std::fprintf(stderr, "cannot decode %s\n", argv[1]);
        return 1;
    }
    std::printf("picture %d x %d\n", full.width(), full.height());
    if (std::getenv("CODEC_BENCH_DECODE_ONLY")) { // for profiling the decoder alone
        for (int i = 0; i < 10; ++i)
            full = DecodeEncoded(bytes);
        return 0;
    }
    QImage scaled;
    Line("decode reduced for fit",
         Milliseconds(
             [&] {
                 scaled = DecodeEncoded(bytes, QSize(fitW, fitH)
                                                   .scaled(full.size(), Qt::KeepAspectRatio)
                                                   .scaled(QSize(fitW, fitH), Qt::KeepAspectRatio));
             },
             repeats));
    std::printf("reduced %d x %d\n", scaled.width(), scaled.height());

    Line("load + GetHBitmap", Milliseconds(
                                  [&] {
                                      TMyCustomBitmap b;
                                      auto g = TMySkinGDIPlusImage::CreateFromFile(path);
                                      b.SetHandle(g->GetHBitmap());
                                  },
                                  repeats));
    Line("load + StretchToHBitmap", Milliseconds(
                                        [&] {
                                            TMyCustomBitmap b;
                                            auto g = TMySkinGDIPlusImage::CreateFromFile(path);
                                            b.SetHandle(g->StretchToHBitmap(fitW, fitH, true));
                                        },
                                        repeats));

    // The full-size bitmap the later stages start from.
    auto makeBitmap = [&](TMyCustomBitmap& b) {
        auto g = TMySkinGDIPlusImage::CreateFromFile(path);
        b.SetHandle(g->GetHBitmap());
    };
    {
        double ms = 1e30;
        for (int i = 0; i < repeats; ++i) {
            TMyCustomBitmap b;
            makeBitmap(b);
            ms = std::min(ms, Milliseconds([&] { b.SetPixelFormat(pf32bit); }, 1));
        }
        BestCpuMs = ms; // a single stage of one run
        Line("pixel format pf32bit", ms);
    }
    TMyCustomBitmap b;
    makeBitmap(b);
    b.SetPixelFormat(pf32bit);
    Line("rotate quarter", Milliseconds([&] { b.Rotate(2); }, repeats));
    Line("rotate half", Milliseconds([&] { b.Rotate(1); }, repeats));
    TMySkinGDIPlusImage::Ptr g2;
    Line("CreateFromBitmap",
         Milliseconds([&] { g2 = TMySkinGDIPlusImage::CreateFromBitmap(b); }, repeats));

    static const char* const names[] = {"encode BMP", "encode PNG", "encode GIF", "encode JPEG",
                                        "encode TIFF"};
    const bool skipGif = std::getenv("CODEC_BENCH_NO_GIF") != nullptr;
    for (std::uint8_t index = 0; index < 5; ++index) {
        if (index == 2 && skipGif)
            continue;
        long long size = 0;
        const double ms = Milliseconds(
            [&] {
                TByteArrayStream out;
                if (!g2->SaveToStream(out, index))
                    std::fprintf(stderr, "%s failed\n", names[index]);
                size = out.Bytes().size();
            },
            index == 2 ? 1 : repeats);
        Line(names[index], ms, size);
    }
    // The PNG writer filtering on one thread and on all.
    for (int threads : {1, 0}) {
        long long size = 0;
        const double ms = Milliseconds(
            [&] {
                TByteArrayStream out;
                if (PngSaveWith(g2->Pixels(), out, threads) != TSaveStatus::Ok)
                    std::fprintf(stderr, "PNG failed\n");
                size = out.Bytes().size();
            },
            repeats);
        Line(threads ? "PNG 1 thread" : "PNG all threads", ms, size);
    }
    return 0;
}
