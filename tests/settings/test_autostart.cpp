/*
 * Checks the autostart entry from its path to its effect: where it lives, which contents are read
 * or refused, how writes and deletes behave, and whether the stored command really starts a
 * program. The state the tests share is the XDG_CONFIG_HOME variable, which the fixture points at
 * a temporary folder before each test and puts back afterwards. Tests may therefore change the
 * variable themselves. The helper CommandOf stands in for the desktop session, so that a written
 * value can be run through a real shell.
 */
#include "Autostart.h"
#include "TestFiles.h"
#include "TestFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>

namespace {

// Each test gets its own configuration folder; the one of the machine is never touched.
class AutostartTest : public TTempFolderTest {
protected:
    // Read while the fixture is constructed, before SetUp replaces the variable. The separate flag
    // is needed because qgetenv returns an empty array for an unset variable as well as for an
    // empty one, and TearDown has to restore the right one of the two.
    QByteArray savedHome = qgetenv("XDG_CONFIG_HOME");
    bool hadHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");

    void SetUp() override {
        TTempFolderTest::SetUp();
        qputenv("XDG_CONFIG_HOME", Dir.path().toUtf8());
    }
    void TearDown() override {
        if (hadHome)
            qputenv("XDG_CONFIG_HOME", savedHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    QString autostartDir() const { return P("autostart"); }
    QString entry() const { return P("autostart/Quarvel.desktop"); }
};

// An unset or relative value falls back to .config below the home folder, while an absolute one is
// used as it is. A trailing slash is not doubled: /opt/conf/ gives
// /opt/conf/autostart/Quarvel.desktop.
TEST_F(AutostartTest, TheEntryLivesInTheUsersConfigFolder) {
    const QString home = QDir::homePath();
    const struct {
        std::optional<QByteArray> configHome;
        QString expected;
    } cases[] = {
        {std::nullopt, home + "/.config/autostart/Quarvel.desktop"},
        {QByteArray(""), home + "/.config/autostart/Quarvel.desktop"},
        {QByteArray("relative/conf"), home + "/.config/autostart/Quarvel.desktop"},
        {QByteArray("/opt/conf/"), "/opt/conf/autostart/Quarvel.desktop"},
        {QByteArray("/путь с пробелом"), "/путь с пробелом/autostart/Quarvel.desktop"},
    };
    for (const auto& c : cases) {
        if (c.configHome)
            qputenv("XDG_CONFIG_HOME", *c.configHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(Autostart::EntryPath().toStdString(), c.expected.toStdString())
            << (c.configHome ? c.configHome->constData() : "(unset)");
    }
}

// The expected text is the raw value: blanks around the equals sign and at the line end are
// dropped, but the quotes stay. Only an Exec inside the [Desktop Entry] group counts.
TEST_F(AutostartTest, ReadsTheExecOfAnEntry) {
    const struct {
        const char* name;
        QByteArray content;
        const char* expected;
    } cases[] = {
        {"ours", "[Desktop Entry]\nType=Application\nName=Quarvel\nExec=/usr/bin/quarvel\n",
         "/usr/bin/quarvel"},
        {"any path counts", "[Desktop Entry]\nExec=/gone/elsewhere\n", "/gone/elsewhere"},
        {"comments, blanks, locales, Windows line ends",
         "# note\r\n\r\n[Desktop Entry]\r\nName[ru]=Кварвел\r\nExec = \"/opt/my app/q\" \r\n",
         "\"/opt/my app/q\""},
        {"the first Exec wins", "[Desktop Entry]\nExec=/a\nExec=/b\n", "/a"},
        {"empty Exec", "[Desktop Entry]\nType=Application\nExec=\n", ""},
        {"no Exec", "[Desktop Entry]\nType=Application\nName=Quarvel\n", ""},
        {"Exec of another group only", "[Desktop Entry]\nName=Q\n[Desktop Action x]\nExec=/a\n",
         ""},
        {"an empty file", "", ""},
    };
    ASSERT_TRUE(QDir().mkpath(autostartDir()));
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFile(entry(), c.content));
        EXPECT_EQ(Autostart::ReadValue().toStdString(), c.expected) << c.name;
    }
    // A missing entry and a missing folder read like an entry without Exec and raise nothing. The
    // file has to go first, because rmdir removes only an empty folder.
    QFile::remove(entry());
    EXPECT_EQ(Autostart::ReadValue(), QString()) << "no entry";
    ASSERT_TRUE(QDir().rmdir(autostartDir()));
    EXPECT_EQ(Autostart::ReadValue(), QString()) << "no autostart folder";
}

// One malformed line spoils the whole entry, even when a usable Exec stands before it, as in the
// row with "just text". A reader that stopped at the first Exec would fail here.
TEST_F(AutostartTest, AnEntryThatIsNoDesktopEntryRaisesInvalidDataType) {
    const struct {
        const char* name;
        // The binary row passes its length of 16, since the literal alone would end at its first
        // zero byte, after 8 bytes.
        QByteArray content;
    } cases[] = {
        {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"not UTF-8", "[Desktop Entry]\nExec=/opt/\xC0\xE1\n"},
        {"no group", "Exec=/usr/bin/quarvel\n"},
        {"another group first", "[Other]\nA=b\n[Desktop Entry]\nExec=/usr/bin/quarvel\n"},
        {"a line that is no key", "[Desktop Entry]\nExec=/usr/bin/quarvel\njust text\n"},
        {"an unclosed group", "[Desktop Entry\nExec=/usr/bin/quarvel\n"},
        {"a bad key name", "[Desktop Entry]\nE x e c=/usr/bin/quarvel\n"},
    };
    ASSERT_TRUE(QDir().mkpath(autostartDir()));
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFile(entry(), c.content));
        try {
            Autostart::ReadValue();
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const EAutostartException& e) {
            EXPECT_STREQ(e.what(), "Invalid data type for 'Quarvel'.") << c.name;
        }
    }
    QFile::remove(entry());
    // Creates a folder named like the entry, which works only after the file of that name has been
    // removed.
    ASSERT_TRUE(QDir().mkpath(entry()));
    EXPECT_THROW(Autostart::ReadValue(), EAutostartException) << "a folder in its place";
}

TEST_F(AutostartTest, WritesAReadableEntryAtomically) {
    Autostart::WriteValue("/usr/lib/quarvel/quarvel");
    EXPECT_EQ(ReadFile(entry()), "[Desktop Entry]\nType=Application\nName=Quarvel\n"
                                 "Exec=/usr/lib/quarvel/quarvel\n");
    // The mask leaves out the bits 0x0700, with which Qt describes the current user's own access.
    // What remains must be 0x6044, which is mode 0644.
    EXPECT_EQ(QFile::permissions(entry()) & 0x7077, // owner, group, others
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_EQ(Autostart::ReadValue(), "/usr/lib/quarvel/quarvel");

    Autostart::WriteValue("/opt/other");
    EXPECT_EQ(Autostart::ReadValue(), "/opt/other");
    // Hidden files are listed too, so a temporary file left behind by either write would show up
    // here.
    EXPECT_EQ(
        QDir(autostartDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{"Quarvel.desktop"});

    Autostart::DeleteValue();
    EXPECT_FALSE(QFile::exists(entry()));
    Autostart::DeleteValue(); // nothing there: nothing happens
    EXPECT_EQ(Autostart::ReadValue(), QString());
}

TEST_F(AutostartTest, ARefusedWriteRaisesAndChangesNothing) {
    // A regular file where the configuration folder should be: no one, root included, can
    // create the entry below it.
    const QString plain = P("plain");
    ASSERT_TRUE(WriteFile(plain, "x"));
    qputenv("XDG_CONFIG_HOME", plain.toUtf8());
    try {
        Autostart::WriteValue("/usr/bin/quarvel");
        ADD_FAILURE() << "no exception";
    } catch (const EAutostartException& e) {
        EXPECT_STREQ(e.what(), "Failed to set data for 'Quarvel'.");
    }
    EXPECT_EQ(ReadFile(plain), "x");
    EXPECT_NO_THROW(Autostart::DeleteValue());

    // A folder where the entry should be.
    qputenv("XDG_CONFIG_HOME", Dir.path().toUtf8());
    // With a folder under the entry's name the write must raise and leave that folder in place.
    ASSERT_TRUE(QDir().mkpath(entry()));
    EXPECT_THROW(Autostart::WriteValue("/usr/bin/quarvel"), EAutostartException);
    EXPECT_TRUE(QFileInfo(entry()).isDir());

    if (geteuid() == 0)
        return; // read-only modes do not stop root
    ASSERT_TRUE(QDir().rmdir(entry()));
    ASSERT_TRUE(WriteFile(entry(), "[Desktop Entry]\nExec=/old\n"));
    // Without write permission on the folder its files can still be read but not created, replaced
    // or removed. Both the write and the delete are refused, yet only the write raises.
    ASSERT_TRUE(QFile::setPermissions(autostartDir(), QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_THROW(Autostart::WriteValue("/usr/bin/quarvel"), EAutostartException);
    EXPECT_NO_THROW(Autostart::DeleteValue());
    // Permission is given back so that the temporary folder can be emptied later.
    ASSERT_TRUE(QFile::setPermissions(autostartDir(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_EQ(ReadFile(entry()), "[Desktop Entry]\nExec=/old\n");
}

// What a desktop session does with an Exec value before it starts the command: the escapes of
// a string value, then the field codes; the quoting is the shell's double quotes.
QString CommandOf(const QString& exec) {
    // Takes one escape at a time and skips the character after the backslash, so the second of two
    // backslashes does not start a new escape. A backslash at the very end is kept.
    QString command;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        if (exec[i] == u'\\' && i + 1 < exec.size()) {
            const QChar next = exec[++i];
            command += next == u's'   ? QChar(u' ')
                       : next == u'n' ? QChar(u'\n')
                       : next == u't' ? QChar(u'\t')
                       : next == u'r' ? QChar(u'\r')
                                      : next;
        } else {
            command += exec[i];
        }
    }
    // Runs after the escapes are undone: 100%% becomes 100%, while a single percent sign is left
    // alone.
    return command.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

TEST_F(AutostartTest, TheExecStartsTheProgramWhateverItsPath) {
    const char* names[] = {
        "quarvel",   "my programs/run me", "a$b`c\"d\\e%f'g;h&i|j*k?l#m(n)o<p>q~r",
        "tab\there", "line\nbreak",        "Программы/конвертер 100%",
    };
    for (const char* name : names) {
        const QString program = P(QString::fromUtf8(name));
        // The script writes its argument count into this file. Removing it before each round keeps
        // the result of the previous name from passing for this one.
        const QString marker = P("started");
        QFile::remove(marker);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(program).path()));
        // The marker's path stands in single quotes within the script, so it must not contain one
        // itself.
        ASSERT_TRUE(WriteFile(program, "#!/bin/sh\necho \"$#\" > '" + marker.toUtf8() + "'\n"));
        ASSERT_TRUE(
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        Autostart::WriteValue(program);
        const QString exec = Autostart::ReadValue();
        // A raw line break would end the Exec line early, so the path with a newline has to come
        // back escaped.
        EXPECT_FALSE(exec.contains(u'\n')) << name;
        EXPECT_EQ(QProcess::execute("/bin/sh", {"-c", CommandOf(exec)}), 0) << name;
        // Started with no arguments.
        EXPECT_EQ(ReadFile(marker), "0\n") << name << " as " << exec.toStdString();
    }
    // A path with nothing special stays as it is, as on every ordinary installation.
    EXPECT_EQ(Autostart::ExecValue("/usr/bin/quarvel"), "/usr/bin/quarvel");
    EXPECT_EQ(Autostart::ExecValue("/opt/my app/quarvel"), "\"/opt/my app/quarvel\"");
    // One backslash becomes four: doubled for the shell's double quotes, then doubled again as an
    // escape of the string value. CommandOf undoes the second step and the shell the first.
    EXPECT_EQ(Autostart::ExecValue("/opt/a\\b"), "\"/opt/a\\\\\\\\b\"");
}

} // namespace
