// Running a batch job to its end in a test: the job goes on while its thread serves events, so a
// test without a window starts it and serves events until it reports its end. Programs without a
// Qt application of their own get a plain one first.
#pragma once

#include "Batch.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <memory>

// Makes a QCoreApplication when the program has none, for the rest of its life.
inline void EnsureApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "quarvel-test";
    static char* argv[] = {name, nullptr};
    static const auto application = std::make_unique<QCoreApplication>(argc, argv);
}

// Starts the batch and returns once it has reported its end.
inline void RunToEnd(TBatch& batch, const TEntryOptions& options) {
    EnsureApplication();
    QEventLoop loop;
    QObject::connect(&batch, &TBatch::BatchFinished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    batch.Start(options);
    if (batch.Running())
        loop.exec();
}
