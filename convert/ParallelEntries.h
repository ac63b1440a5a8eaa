// Converting several entries of a batch at once without changing what a one-at-a-time run gives:
// results are handed over in entry order, and entries run side by side only when no output name
// can depend on the order in which the entries get to it.
#pragma once

#include "ConvertImage.h"

#include <QStringList>

#include <cstdint>
#include <functional>

// True when every entry's plain output path is a different file and none of them is the source
// of another entry: then each entry is written under its plain path whatever the order, so
// converting them side by side names every output as a one-at-a-time run does. Folders are
// compared after links are resolved.
bool OutputsIndependent(const QStringList& sources, const TConvertOptions& options);

// Calls work(i) for i in 0..count-1 on up to `workers` threads (at least one, the caller's among
// them), starting the entries in order, and deliver(i) on the calling thread in the order 0, 1,
// 2, ... as soon as entry i and all before it are done. work must be safe to run for different
// entries at once; deliver may read what work(i) stored. `workers` 1 runs everything in order on
// the calling thread. With `estimate`, an entry starts beside others only while the estimates of
// the entries running, its own included, add up to no more than `budget`.
void RunEntriesInOrder(qsizetype count, int workers, const std::function<void(qsizetype)>& work,
                       const std::function<void(qsizetype)>& deliver,
                       const std::function<std::int64_t(qsizetype)>& estimate = {},
                       std::int64_t budget = 0);
