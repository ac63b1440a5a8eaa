// The window's list at scale, on the real main window offscreen: for each list size it times adding
// that many files through the open dialog, the heap the entries hold, and removing every other
// entry; then it times a batch of many small pictures in the window against quarvel-cli on the
// same files (rounds alternate, medians are printed). The added files need not exist: adding only
// lists paths.
//
//   build/bench/list_bench [--sizes 10000,50000,100000] [--pictures 2000] [--rounds 3]
//                          [--cli PATH]
//
// Last line: list-scale: add100k=<s> remove50k=<s> window/cli=<r> kb/entry=<k>
// (remove50k: every other entry of 100,000 removed at once; kb/entry at the largest size).
#include "Seams.h"
#include "Unit1.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Answers the open dialog with prepared paths and swallows the closing box.
class TBenchDesktop : public TDesktopSeams {
public:
    QStringList Files;
    QStringList Boxes;
    void MessageBox(QWidget*, const QString&, const QString& text, TMessageIcon) override {
        Boxes << text;
    }
    // A copy of its own, as a real dialog hands over: the entries' memory then counts their paths.
    QStringList OpenFileNames(QWidget*, const QString&, const QString&) override {
        QStringList answer;
        answer.reserve(Files.size());
        for (const QString& file : Files)
            answer << QString(file.constData(), file.size());
        return answer;
    }
    bool OpenUrl(const QUrl&) override { return true; }
};

// Bytes the heap has handed out and not taken back.
double HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks) + static_cast<double>(info.hblkhd);
}

// Seconds of processor time this process has used, on all its threads.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Processor seconds of the children that have ended and been waited for.
double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct TScale {
    int Size = 0;
    double Add = 0;
    double AddCpu = 0;
    double KbPerEntry = 0;
    double Remove = 0;
    double RemoveCpu = 0;
    bool Ok = false;
};

TScale MeasureList(int size, TBenchDesktop& desktop, const QString& settings) {
    TScale result;
    result.Size = size;
    QStringList paths;
    paths.reserve(size);
    for (int i = 0; i < size; ++i)
        paths << QStringLiteral("/home/user/Pictures/archive/2019/summer/IMG_%1.jpg")
                     .arg(i, 6, 10, QLatin1Char('0'));
    desktop.Files = paths;

    TForm1 form(TForm1Options{settings, false});
    form.show();
    QApplication::processEvents();
    malloc_trim(0);
    const double heapBefore = HeapInUse();
    QElapsedTimer timer;
    timer.start();
    double cpu = CpuSeconds();
    form.AddFiles->click();
    QApplication::processEvents();
    result.Add = timer.nsecsElapsed() / 1e9;
    result.AddCpu = CpuSeconds() - cpu;
    malloc_trim(0);
    // The paths the dialog handed over are the caller's; what the list holds beyond them counts.
    result.KbPerEntry = (HeapInUse() - heapBefore) / size / 1024;

    // Every other entry selected in one go, then removed by the window's command.
    QItemSelection every;
    QAbstractItemModel* model = form.ImageList->model();
    for (int row = 0; row < size; row += 2)
        every.select(model->index(row, 0), model->index(row, 1));
    form.ImageList->selectionModel()->select(every, QItemSelectionModel::Select);
    QApplication::processEvents();
    timer.restart();
    cpu = CpuSeconds();
    form.DeleteFiles->click();
    QApplication::processEvents();
    result.Remove = timer.nsecsElapsed() / 1e9;
    result.RemoveCpu = CpuSeconds() - cpu;

    bool kept = form.EntryCount() == size / 2;
    for (int i = 0; kept && i < form.EntryCount(); i += std::max(1, size / 997))
        kept = form.EntryPath(i) == paths[2 * i + 1];
    result.Ok = kept;
    return result;
}

int CountFiles(const QString& folder) {
    return static_cast<int>(QDir(folder).entryList(QDir::Files).size());
}

// Seconds for one batch in the window; -1 when it did not convert every picture.
double RunWindow(const QStringList& pictures, TBenchDesktop& desktop, const QString& settings,
                 double& cpu) {
    QTemporaryDir work;
    const QString out = work.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    TForm1 form(TForm1Options{settings, false});
    form.show();
    desktop.Files = pictures;
    desktop.Boxes.clear();
    form.AddFiles->click();
    form.Format->setCurrentIndex(1);
    form.Rotate->setCurrentIndex(0);
    form.OutputDir->setText(out + u'/');
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    cpu = CpuSeconds();
    {
        // The batch starts and the window serves its events until it ends.
        QEventLoop loop;
        QObject::connect(&form, &TForm1::BatchFinished, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
        form.Convert->click();
        if (form.BatchRunning())
            loop.exec();
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    cpu = CpuSeconds() - cpu;
    const bool ok = desktop.Boxes == QStringList{QStringLiteral("Успешно выполнено!")} &&
                    CountFiles(out) == pictures.size();
    return ok ? seconds : -1;
}

double RunCli(const QStringList& pictures, const QString& cli, double& cpu) {
    QTemporaryDir work;
    QStringList args{QStringLiteral("-f"), QStringLiteral("jpg"), QStringLiteral("-o"),
                     work.path()};
    args << pictures;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    cpu = ChildrenCpuSeconds();
    process.start(cli, args);
    process.waitForFinished(-1);
    const double seconds = timer.nsecsElapsed() / 1e9;
    cpu = ChildrenCpuSeconds() - cpu;
    const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
                    CountFiles(work.path()) == pictures.size();
    return ok ? seconds : -1;
}

// Small PNGs with a little of everything in them: a gradient and a disc.
QStringList MakePictures(const QString& folder, int count) {
    QStringList pictures;
    QImage image(96, 64, QImage::Format_RGB32);
    for (int i = 0; i < count; ++i) {
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = qRgb((x * 8 + i) & 255, (y * 4 + i * 3) & 255,
                              (x - 48) * (x - 48) + (y - 32) * (y - 32) < 400 ? 220 : 40);
        }
        const QString path =
            QStringLiteral("%1/small_%2.png").arg(folder).arg(i, 5, 10, QLatin1Char('0'));
        if (!image.save(path))
            return {};
        pictures << path;
    }
    return pictures;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes{10000, 50000, 100000};
    int pictureCount = 2000;
    int rounds = 3;
    QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/../quarvel-cli");
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--sizes")) {
            sizes.clear();
            for (const QString& size : args[i + 1].split(u','))
                sizes << std::max(2, size.toInt());
        } else if (args[i] == QLatin1String("--pictures"))
            pictureCount = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--rounds"))
            rounds = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--cli"))
            cli = args[i + 1];
    }
    if (!QFileInfo(cli).isExecutable()) {
        std::fprintf(stderr, "no quarvel-cli at %s: build the project first\n", qPrintable(cli));
        return 2;
    }

    QTemporaryDir work;
    const QString settings = work.filePath(QStringLiteral("Settings.ini"));
    TBenchDesktop desktop;
    SetSeams(&desktop);
    bool failed = false;

    // Wall-clock seconds, and in brackets the processor seconds (the same figure on a quiet
    // machine; on a busy one the wall clock also counts the waits for a processor).
    std::printf("%8s %18s %10s %18s\n", "entries", "add s (cpu)", "kB/entry",
                "remove half s (cpu)");
    TScale largest;
    double add100k = -1;
    double remove50k = -1;
    for (int size : sizes) {
        const TScale scale = MeasureList(size, desktop, settings);
        std::printf("%8d %9.3f (%6.3f) %10.3f %9.3f (%6.3f)%s\n", size, scale.Add, scale.AddCpu,
                    scale.KbPerEntry, scale.Remove, scale.RemoveCpu,
                    scale.Ok ? "" : "   (wrong entries left)");
        std::fflush(stdout);
        failed = failed || !scale.Ok;
        if (size >= largest.Size)
            largest = scale;
        if (size == 100000) {
            add100k = scale.Add;
            remove50k = scale.Remove;
        }
    }

    const QString pictureDir = work.filePath(QStringLiteral("pictures"));
    QDir().mkpath(pictureDir);
    const QStringList pictures = MakePictures(pictureDir, pictureCount);
    if (pictures.isEmpty()) {
        std::fprintf(stderr, "cannot write the small pictures into %s\n", qPrintable(pictureDir));
        return 2;
    }
    // One untimed round of each warms the page cache.
    double cpu = 0;
    RunWindow(pictures, desktop, settings, cpu);
    RunCli(pictures, cli, cpu);
    std::vector<double> window;
    std::vector<double> cliTimes;
    std::vector<double> windowCpu;
    std::vector<double> cliCpu;
    for (int r = 0; r < rounds; ++r) {
        window.push_back(RunWindow(pictures, desktop, settings, cpu));
        windowCpu.push_back(cpu);
        cliTimes.push_back(RunCli(pictures, cli, cpu));
        cliCpu.push_back(cpu);
    }
    SetSeams(nullptr);
    double ratio = -1;
    if (std::count(window.begin(), window.end(), -1.0) ||
        std::count(cliTimes.begin(), cliTimes.end(), -1.0)) {
        std::printf("%d small pictures: a run did not convert every picture\n", pictureCount);
        failed = true;
    } else {
        const double a = Median(window);
        const double b = Median(cliTimes);
        ratio = a / b;
        std::printf("%d small PNG -> JPG: window %.3f s (cpu %.3f), quarvel-cli %.3f s (cpu %.3f), "
                    "window/cli %.2f (cpu %.2f)\n",
                    pictureCount, a, Median(windowCpu), b, Median(cliCpu), ratio,
                    Median(windowCpu) / Median(cliCpu));
    }

    auto figure = [](double value) {
        return value < 0 ? QStringLiteral("n/a") : QString::number(value, 'f', 3);
    };
    std::printf("list-scale: add100k=%s remove50k=%s window/cli=%s kb/entry=%s\n",
                qPrintable(figure(add100k)), qPrintable(figure(remove50k)),
                qPrintable(figure(ratio)), qPrintable(figure(largest.KbPerEntry)));
    return failed ? 1 : 0;
}
