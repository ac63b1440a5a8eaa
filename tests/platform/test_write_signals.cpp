// A write that raises SIGPIPE or SIGXFSZ fails with EPIPE or EFBIG instead of ending the process,
// and a program this one starts gets both signals back at their defaults.
#include "WriteSignals.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

class WriteSignals : public testing::Test {
protected:
    static void SetUpTestSuite() { IgnoreWriteSignals(); }
};

TEST_F(WriteSignals, WriteIntoAPipeWithoutReaderFailsWithEpipe) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    errno = 0;
    EXPECT_EQ(::write(fds[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(fds[1]);
}

TEST_F(WriteSignals, WritePastTheFileSizeLimitFailsWithEfbig) {
    // In a child, so that the lowered limit stays there.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        char name[] = "/tmp/quarvel-fsize-XXXXXX";
        const int fd = ::mkstemp(name);
        ::unlink(name);
        static char block[8192];
        const ssize_t first = ::write(fd, block, sizeof block); // cut short at the limit
        errno = 0;
        const ssize_t second = ::write(fd, block, sizeof block);
        ::_exit(first == 4096 && second == -1 && errno == EFBIG ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The mask of ignored signals of a started shell, from its /proc status.
unsigned long long IgnoredInStartedProgram() {
    FILE* out = ::popen("sed -n 's/^SigIgn:[[:space:]]*//p' /proc/self/status", "r");
    if (!out)
        return ~0ULL;
    char line[64] = {};
    const bool read = std::fgets(line, sizeof line, out) != nullptr;
    ::pclose(out);
    return read ? std::stoull(line, nullptr, 16) : ~0ULL;
}

TEST_F(WriteSignals, StartedProgramsGetTheDefaults) {
    const unsigned long long ignored = IgnoredInStartedProgram();
    EXPECT_EQ(ignored & (1ULL << (SIGPIPE - 1)), 0u);
    EXPECT_EQ(ignored & (1ULL << (SIGXFSZ - 1)), 0u);
}

} // namespace
