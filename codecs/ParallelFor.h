// Work spread over the process's one thread pool (QThreadPool::globalInstance()). The caller always
// takes part, and helpers join only while pool threads are free, so nested use never waits for a
// thread that is busy elsewhere: two pictures encoded side by side by a batch that already holds
// the pool's threads run on those two threads, not on fresh ones.
#pragma once

#include <functional>
#include <vector>

// Calls body(i) for every i in 0..count-1, each exactly once, on the calling thread and on up to
// maxThreads - 1 free threads of the pool (maxThreads <= 0: as many as the machine has cores), and
// returns when all calls have ended. Items are taken in rising order. The first exception a call
// raises is raised again here once every call has ended; items not yet taken are then skipped.
void ParallelFor(int count, const std::function<void(int)>& body, int maxThreads = 0);

// Calls body(0) on the calling thread and body(i), 0 < i < count, each on a pool thread that is
// free now; an item no free thread is there for is not called. Returns, once every call has ended,
// which items were called. Meant for work that is worth doing only when a core would idle
// otherwise (trying ahead). An exception is raised again here as ParallelFor does.
std::vector<bool> RunOnFreeThreads(int count, const std::function<void(int)>& body);

// The number of threads ParallelFor may use at most when asked for all of them.
int ParallelThreads();
