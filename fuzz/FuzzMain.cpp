// The libFuzzer entry of one target; the build names the target (QUARVEL_FUZZ_TARGET).
#include "FuzzTargets.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

// Qt's readers warn about every broken file; millions of warnings would only slow the run down.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler(Quiet);
    // SVG text needs Qt's fonts, which need an application object; it gets arguments of its own,
    // so that it takes none of the fuzzing engine's.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "quarvel-fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TFuzzTarget* const target = [] {
        const TFuzzTarget* t = FindFuzzTarget(QUARVEL_FUZZ_TARGET);
        if (!t) {
            std::fprintf(stderr, "no fuzz target named %s\n", QUARVEL_FUZZ_TARGET);
            std::abort();
        }
        return t;
    }();
    target->Run(data, size);
    return 0;
}
