// Names the outputs of one batch so that no output overwrites a file this batch already wrote (or
// is about to write), the source of another entry or a numbered name the user already has. Files
// are matched through FileIdentity.h, not by spelling. Thread-safe.
#pragma once

#include "NativeNames.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TOutputPlanner {
public:
    // sources: every entry of the batch.
    explicit TOutputPlanner(const QStringList& sources);
    // The same for sources whose bytes are made already.
    explicit TOutputPlanner(const std::vector<TNativeName>& sources);
    ~TOutputPlanner();
    TOutputPlanner(const TOutputPlanner&) = delete;
    TOutputPlanner& operator=(const TOutputPlanner&) = delete;

    // The path to write for `desired`, reserved until released: `desired` itself when it is free,
    // else the first free "name (2).ext", "name (3).ext", ... A numbered name is free only when no
    // file (or link) has it yet: the user's own "name (3).ext" is never replaced. The entry's own
    // source counts as free only when `mayReplaceSource` (the user asked for the originals to go);
    // otherwise the output takes the next numbered name and the source stays.
    QString Reserve(const QString& desired, const QString& source, bool mayReplaceSource = true);
    QString Reserve(const QString& desired, const TNativeName& source,
                    bool mayReplaceSource = true);
    // Gives back a reservation whose file was not written.
    void Release(const QString& path);
    // A source that came after the planning (a picture in a watched folder), known by its place
    // alone: no output takes its name, nor the name of the file it links to, also once it is gone.
    void AddSourceName(const TNativeName& source);

private:
    void AddSource(const TNativeName& source);

    struct TState;
    std::unique_ptr<TState> FState;
};
