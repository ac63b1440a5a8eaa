// One running instance per user: a lock file in the user's runtime folder, held until the process
// ends. A process that ended without releasing it (a crash) leaves a stale lock that the next start
// takes over.
#pragma once

// Takes the lock, waiting at most 10 ms; false when another instance holds it.
bool TakeSingleInstanceLock();
