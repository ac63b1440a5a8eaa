// Replays files through a fuzz target without a fuzzing engine, in every build: the seeds and
// the kept reproducers run as ordinary tests, and a reproducer from a fuzzing run can be checked
// with a plain or sanitizer build.
//   quarvel_fuzz_replay TARGET FILE_OR_FOLDER...
// Folders are read recursively, in name order; names that start with "." are skipped. A fault
// stops the program (abort or a sanitizer's report) after the name of the file in hand; the exit
// code is 0 when every file ran, 2 for a wrong call and 1 when no file was found. A file that
// raises the program's peak memory by more than ReplayMemoryBudget is a fault too: an allocation
// bomb, which the fuzzing engine reports as out of memory.
#include "FuzzTargets.h"

#include <QGuiApplication>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The most a target may take for one of the small files of the seeds and reproducers; the fuzzing
// runs allow 768 MB an allocation.
constexpr long ReplayMemoryBudgetKb = 1024L * 1024;

long PeakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool Hidden(const fs::path& p) {
    const std::string name = p.filename().string();
    return !name.empty() && name[0] == '.';
}

// The files under `path` (or `path` itself), sorted; false when it does not exist.
bool CollectFiles(const fs::path& path, std::vector<fs::path>& files) {
    std::error_code error;
    if (fs::is_regular_file(path, error)) {
        files.push_back(path);
        return true;
    }
    if (!fs::is_directory(path, error))
        return false;
    std::vector<fs::path> found;
    for (auto it = fs::recursive_directory_iterator(path, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (Hidden(it->path())) {
            if (it->is_directory())
                it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file())
            found.push_back(it->path());
    }
    if (error)
        return false;
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
    return true;
}

// The bytes of a file in a buffer of exactly their size, so that a read past the end is a read
// past the allocation, as under the fuzzing engine.
bool ReadAll(const fs::path& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    bytes.shrink_to_fit();
    return !in.bad();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TARGET FILE_OR_FOLDER...\ntargets:", argv[0]);
        for (const TFuzzTarget& t : FuzzTargets())
            std::fprintf(stderr, " %.*s", int(t.Name.size()), t.Name.data());
        std::fprintf(stderr, "\n");
        return 2;
    }
    // SVG text needs Qt's fonts, which need an application object.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    const TFuzzTarget* target = FindFuzzTarget(argv[1]);
    if (!target) {
        std::fprintf(stderr, "no fuzz target named %s\n", argv[1]);
        return 2;
    }
    std::vector<fs::path> files;
    for (int i = 2; i < argc; ++i) {
        if (!CollectFiles(argv[i], files)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "no files to replay\n");
        return 1;
    }
    for (const fs::path& file : files) {
        std::vector<std::uint8_t> bytes;
        if (!ReadAll(file, bytes)) {
            std::fprintf(stderr, "cannot read %s\n", file.c_str());
            return 2;
        }
        std::printf("%s (%zu bytes)\n", file.c_str(), bytes.size());
        std::fflush(stdout);
        const long before = PeakMemoryKb();
        target->Run(bytes.data(), bytes.size());
        const long grown = PeakMemoryKb() - before;
        if (grown > ReplayMemoryBudgetKb) {
            std::fprintf(stderr, "%s took %ld MB, more than the %ld MB a file may take\n",
                         file.c_str(), grown / 1024, ReplayMemoryBudgetKb / 1024);
            std::abort();
        }
    }
    std::printf("replayed %zu files through %s\n", files.size(), argv[1]);
    return 0;
}
