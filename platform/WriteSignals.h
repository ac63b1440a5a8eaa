// The signals a failing write raises, turned into failing calls: SIGXFSZ (a write past the file
// size limit, ulimit -f) and SIGPIPE (standard output into a reader that has gone, as with
// "| head -c1"). Left at their defaults they end the process at once, leaving temporary files and
// the rest of a batch behind; caught, the write fails with EFBIG or EPIPE and the program reports
// it for the entry (or the output) it was writing and goes on.
#pragma once

// Catches SIGXFSZ and SIGPIPE for the whole process with a handler that does nothing (programs it
// starts get both back at their defaults). Called first thing in main().
void IgnoreWriteSignals();
