// Names the outputs of one batch so that no output overwrites a file this batch already wrote (or
// is about to write) or the source of another entry. Files are matched through FileIdentity.h, not
// by spelling. Thread-safe.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TOutputPlanner {
public:
    // sources: every entry of the batch.
    explicit TOutputPlanner(const QStringList& sources);
    ~TOutputPlanner();
    TOutputPlanner(const TOutputPlanner&) = delete;
    TOutputPlanner& operator=(const TOutputPlanner&) = delete;

    // The path to write for `desired`, reserved until released: `desired` itself when it is free
    // (it may be the entry's own source), else the first free "name (2).ext", "name (3).ext", ...
    QString Reserve(const QString& desired, const QString& source);
    // Gives back a reservation whose file was not written.
    void Release(const QString& path);

private:
    struct TState;
    std::unique_ptr<TState> FState;
};
