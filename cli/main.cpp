// quarvel-cli: converts the files named on the command line without a window.
#include "CliRun.h"
#include "NativeNames.h"
#include "StopSignals.h"
#include "WriteSignals.h"

#include <QFile>
#include <QGuiApplication>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Standard error carries one line per failed file. The decoders print their own remarks about
// damaged files straight to standard error (libpng, libtiff, Qt's readers), which would bury
// those lines; so the program keeps the real standard error for itself and points descriptor 2
// at /dev/null. QUARVEL_CLI_VERBOSE=1 leaves the decoders' remarks (and sanitizer reports) on.
int OwnStandardError() {
    const char* verbose = std::getenv("QUARVEL_CLI_VERBOSE");
    if (verbose && *verbose && *verbose != '0')
        return STDERR_FILENO;
    const int own = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (own < 0 || null < 0) {
        if (own >= 0)
            ::close(own);
        if (null >= 0)
            ::close(null);
        return STDERR_FILENO;
    }
    ::fcntl(own, F_SETFD, FD_CLOEXEC);
    ::dup2(null, STDERR_FILENO);
    ::close(null);
    return own;
}

} // namespace

int main(int argc, char** argv) {
    // A write past the file-size limit fails its entry; a reader of standard output that stops
    // early leaves the batch going (RunCli reports the lost output in its exit status).
    IgnoreWriteSignals();
    InstallStopSignals();
    const int errFd = OwnStandardError();
    // Drawing the text of an SVG needs Qt's fonts, which need a GUI application; the offscreen
    // platform gives one without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFile errFile;
    if (!errFile.open(errFd, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 2;
    QTextStream out(stdout);
    QTextStream err(&errFile);
    // The arguments as bytes: a file name that is not valid UTF-8 keeps its bytes (NativeNames.h),
    // where QCoreApplication::arguments() would put U+FFFD in their place and name no file.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << NameFromNative(QByteArray(argv[i]));
    const bool terminal = ::isatty(errFd) != 0;
    winsize window{};
    const int columns = terminal && ::ioctl(errFd, TIOCGWINSZ, &window) == 0 && window.ws_col > 0
                            ? window.ws_col
                            : 80;
    return RunCli(arguments, out, err, terminal, ConvertOneImage, columns);
}
