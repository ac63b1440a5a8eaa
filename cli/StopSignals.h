// How quarvel-cli ends when it is told to stop (Ctrl+C, kill, a closed terminal): the temporary
// file of every output in hand is removed, so no hidden ".part" file stays behind, and the process
// exits at once with 128 + the signal's number (130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP).
// Outputs already renamed into place stay; no original is deleted after the stop.
#pragma once

void InstallStopSignals();
