// quarvel-cli --watch DIR: converts every picture that appears in DIR with the options of the
// command line (normally a --preset), until a stop signal.
//
// A picture is taken when its writer closes it (inotify IN_CLOSE_WRITE) or when it is moved or
// renamed into the folder (IN_MOVED_TO), so a file written slowly in pieces through one handle is
// converted once, when it is whole. A file is not converted again while it stays as it was
// converted (same identity, size and time). Hidden names, names without a picture's extension and
// the outputs this run wrote are left alone, so outputs beside their sources are never converted
// in turn. When DIR is removed (or moved away) the watcher waits for a folder of that name to
// come back in its parent and converts the pictures it finds in it. SIGTERM, SIGINT and SIGHUP
// end it after the picture in hand, with exit status 0.
//
// It prints "watching DIR" each time the folder is watched (at the start and after it came back),
// "SOURCE -> OUTPUT" per converted picture, "SOURCE: reason" on `err` per failure, and
// "stopped" at the end.
#pragma once

#include "Batch.h"
#include "CliArguments.h"

#include <QTextStream>

int RunWatch(const TCliCommand& command, QTextStream& out, QTextStream& err,
             const TConvertFunction& convert);
