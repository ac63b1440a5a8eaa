// Times the window's own batch against quarvel-cli on the same photographs: the photos are added
// to the list through the open dialog and converted by the Convert button, offscreen, into a
// fresh folder; quarvel-cli converts the same files with the same settings. Rounds alternate
// (window, cli, window, cli, ...) and medians are printed.
//
//   build/bench/window_bench [--photos DIR] [--cli PATH] [--rounds N] [--in-flight N]
#include "Seams.h"
#include "Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Answers the open dialog with the photos and swallows the closing box.
class TBenchDesktop : public TDesktopSeams {
public:
    // What OpenFileNames hands back, so a click on AddFiles adds exactly these photos without a
    // dialog.
    QStringList Files;
    // Texts of the boxes the window would have shown, in order; RunWindow empties it before a
    // batch and judges the result by it afterwards.
    QStringList Boxes;
    void MessageBox(QWidget*, const QString&, const QString& text, TMessageIcon) override {
        Boxes << text;
    }
    QStringList OpenFileNames(QWidget*, const QString&, const QString&) override { return Files; }
    bool OpenUrl(const QUrl&) override { return true; }
};

// One conversion described for both programs: FormatIndex for the window's combo box and CliFormat
// for -f have to name the same format, or the ratio compares different work.
struct TWorkload {
    const char* Name;
    int FormatIndex;
    const char* CliFormat;
    bool Fit;
};

// Takes a copy because sorting reorders it, and needs at least one value. {3, 1, 2} gives 2; {1,
// 2, 3, 4} gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int CountFiles(const QString& folder) {
    return static_cast<int>(QDir(folder).entryList(QDir::Files).size());
}

// Seconds for one batch in the window; -1 when it did not convert every photo.
double RunWindow(const TWorkload& w, const QStringList& photos, int inFlight,
                 TBenchDesktop& desktop) {
    QTemporaryDir work;
    // The photos get a folder of their own below the temporary one: Settings.ini lies in the
    // parent, and there it would be counted by CountFiles as an output.
    const QString out = work.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    TForm1 form(TForm1Options{work.filePath(QStringLiteral("Settings.ini")), false});
    if (inFlight > 0)
        form.SetBatchInFlight(inFlight);
    // Everything from here to processEvents is preparation and stays outside the measured time:
    // showing the window, filling its list and choosing the settings.
    form.show();
    desktop.Files = photos;
    desktop.Boxes.clear();
    form.AddFiles->click();
    form.Format->setCurrentIndex(w.FormatIndex);
    form.Rotate->setCurrentIndex(0);
    form.Autoresize->setChecked(w.Fit);
    // The box is filled in even when Fit is false; the check box alone decides whether the
    // workload asks for scaling. RunCli passes the same 800x600.
    form.X->setText(QStringLiteral("800"));
    form.Y->setText(QStringLiteral("600"));
    form.OutputDir->setText(out + u'/');
    // Handles the events that the steps above left waiting, so their cost does not fall into the
    // timed part.
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    {
        // The batch starts and the window serves its events until it ends.
        QEventLoop loop;
        // Connected before the click so the signal cannot be missed. Being queued, quit runs from
        // the event loop, after the code that emitted the signal has returned.
        QObject::connect(&form, &TForm1::BatchFinished, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
        form.Convert->click();
        // A click that starts no batch, or one that has ended already, leaves nothing to wait for;
        // entering the loop then could block for good.
        if (form.BatchRunning())
            loop.exec();
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    // Success means exactly one box with the success text and one output per photo. A second box,
    // another text or a missing file turns the run into -1. The seconds are taken first, so this
    // check is not timed.
    const bool ok = desktop.Boxes == QStringList{QStringLiteral("Успешно выполнено!")} &&
                    CountFiles(out) == photos.size();
    return ok ? seconds : -1;
}

// Seconds for one run of quarvel-cli, its process start included; -1 when it failed or did not
// write one file per photo.
double RunCli(const TWorkload& w, const QStringList& photos, const QString& cli) {
    QTemporaryDir work;
    QStringList args{QStringLiteral("-f"), QString::fromLatin1(w.CliFormat)};
    if (w.Fit)
        args << QStringLiteral("--fit") << QStringLiteral("800x600");
    args << QStringLiteral("-o") << work.path();
    args << photos;
    QProcess process;
    // Passes the program's standard error through, so its reasons for a failed photo reach the
    // person running the benchmark.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(cli, args);
    // -1 waits without a time limit; the default limit would cut off a long batch.
    process.waitForFinished(-1);
    const double seconds = timer.nsecsElapsed() / 1e9;
    // The file count also catches a program that never started, since main makes sure there is at
    // least one photo.
    const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
                    CountFiles(work.path()) == photos.size();
    return ok ? seconds : -1;
}

} // namespace

int main(int argc, char** argv) {
    // Has to be set before QApplication is constructed, which is when the platform plugin is
    // chosen. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString benchDir = qEnvironmentVariableIsEmpty("QUARVEL_BENCH_DIR")
                                 ? QStringLiteral("/tmp/quarvel-bench")
                                 : qEnvironmentVariable("QUARVEL_BENCH_DIR");
    QString photoDir = benchDir + QStringLiteral("/jpg");
    QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/../quarvel-cli");
    int rounds = 3;
    int inFlight = 0;
    const QStringList args = app.arguments();
    // Arguments are read as name and value pairs; a last name without a value is not looked at. A
    // --rounds value that is no number becomes 0 and is raised to 1, so Median has something to
    // work on.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--photos"))
            photoDir = args[i + 1];
        else if (args[i] == QLatin1String("--cli"))
            cli = args[i + 1];
        else if (args[i] == QLatin1String("--rounds"))
            rounds = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--in-flight"))
            inFlight = args[i + 1].toInt();
    }

    // Sorted by name, so both programs get the same photos in the same order.
    QStringList photos;
    for (const QString& name :
         QDir(photoDir).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        photos << QDir(photoDir).filePath(name);
    if (photos.isEmpty()) {
        std::fprintf(stderr, "no photos in %s: run bench/make-corpus.sh first\n",
                     qPrintable(photoDir));
        return 2;
    }
    if (!QFileInfo(cli).isExecutable()) {
        std::fprintf(stderr, "no quarvel-cli at %s: build the project first\n", qPrintable(cli));
        return 2;
    }

    TBenchDesktop desktop;
    // RunWindow depends on this: without the replacement the window would open real dialogs. The
    // pointer is to a local, so it is taken back before main returns.
    SetSeams(&desktop);
    const TWorkload workloads[] = {{"W2 JPG->JPG fit 800x600", 1, "jpg", true},
                                   {"W6 JPG->BMP full size", 0, "bmp", false}};
    std::printf("%lld photos from %s, %d rounds, window and quarvel-cli alternating\n",
                static_cast<long long>(photos.size()), qPrintable(photoDir), rounds);
    double worst = 0;
    bool failed = false;
    for (const TWorkload& w : workloads) {
        // One untimed round of each warms the page cache.
        RunWindow(w, photos, inFlight, desktop);
        RunCli(w, photos, cli);
        std::vector<double> window;
        std::vector<double> cliTimes;
        for (int r = 0; r < rounds; ++r) {
            window.push_back(RunWindow(w, photos, inFlight, desktop));
            cliTimes.push_back(RunCli(w, photos, cli));
        }
        // Comparing with -1.0 is exact because both functions return that literal. It comes before
        // the medians, where a -1 would pass for a very fast run.
        if (std::count(window.begin(), window.end(), -1.0) ||
            std::count(cliTimes.begin(), cliTimes.end(), -1.0)) {
            std::printf("%s: a run did not convert every photo\n", w.Name);
            failed = true;
            continue;
        }
        const double a = Median(window);
        const double b = Median(cliTimes);
        // Above 1 the window is the slower one: 6 s against 5 s gives 1.20.
        worst = std::max(worst, a / b);
        std::printf("%-26s window %.2f s (%.1f img/s)   quarvel-cli %.2f s (%.1f img/s)   "
                    "window/cli %.2f\n",
                    w.Name, a, photos.size() / a, b, photos.size() / b, a / b);
        // Shows each workload's line as soon as it is done, even when the output goes to a pipe or
        // a file.
        std::fflush(stdout);
    }
    SetSeams(nullptr);
    // Without a complete set of runs no worst ratio is printed. Status 1 means a failed
    // conversion, 2 above means missing photos or a missing program.
    if (failed)
        return 1;
    std::printf("worst window/cli: %.2f\n", worst);
    return 0;
}
