#include "IniFile.h"
#include "NativeNames.h"
#include "TestFiles.h"
#include "TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class IniFileTest : public TTempFolderTest {
protected:
    QString path() const { return P("Settings.ini"); }
    // Every name in the folder: a write must leave nothing but the file itself behind.
    QStringList entries() const { return FolderEntries(Dir.path()); }
};

const QByteArray Sample = "; made by hand\n"
                          "[General]\n"
                          "Format=9\n"
                          "\n"
                          "[ options ]\n"
                          "  format =  2  \n"
                          "FORMAT=3\n"
                          "; Rotate=1\n"
                          "Empty=\n"
                          "Path=C:\\Pictures\\out\\\n"
                          "Sum=a=b\n"
                          "Text=Привет, мир\n"
                          "[Options]\n"
                          "Rotate=2\n"
                          "Format=4\n";

struct ReadCase {
    const char* section;
    const char* key;
    const char* def;
    const char* expected;
};

TEST_F(IniFileTest, ReadsStringsByTheProfileRules) {
    ASSERT_TRUE(WriteFile(path(), Sample));
    const ReadCase cases[] = {
        {"Options", "Format", "d", "2"}, // names without regard to case, value trimmed
        {"OPTIONS", "fOrMaT", "d", "2"}, // the first duplicate wins
        {"General", "Format", "d", "9"}, // the same key in another section
        {"Options", "Rotate", "d", "2"}, // a comment is no key; a later section of the name
        {"Options", "Empty", "d", ""},   // an empty value is a value, not the default
        {"Options", "Path", "d", "C:\\Pictures\\out\\"}, // backslashes kept as they are
        {"Options", "Sum", "d", "a=b"},                  // the value runs from the first "="
        {"Options", "Text", "d", "Привет, мир"},
        {"Options", "Missing", "fallback", "fallback"},
        {"Nowhere", "Format", "fallback", "fallback"},
    };
    TIniFile ini(path());
    for (const ReadCase& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, c.def).toStdString(), c.expected)
            << c.section << "/" << c.key;
    EXPECT_EQ(TIniFile(P("none.ini")).ReadString("Options", "Format", "x"), "x");
}

TEST_F(IniFileTest, ReadsWindowsLineEndsAndByteOrderMark) {
    ASSERT_TRUE(WriteFile(path(), "\xEF\xBB\xBF[Options]\r\nX=800\r\nY = 600 \r\n"));
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString("Options", "X", ""), "800");
    EXPECT_EQ(ini.ReadString("Options", "Y", ""), "600");
}

TEST_F(IniFileTest, LongValuesComeBackCutTo2047Characters) {
    const QString latin(3000, u'a');
    const QString cyrillic(3000, u'ж');
    const QString emoji = QString(2046, u'b') + QString::fromUtf8("😀😀");
    ASSERT_TRUE(WriteFile(path(), "[O]\nA=" + latin.toUtf8() + "\nC=" + cyrillic.toUtf8() +
                                      "\nE=" + emoji.toUtf8() + "\n"));
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString("O", "A", ""), latin.left(2047));
    EXPECT_EQ(ini.ReadString("O", "C", ""), cyrillic.left(2047));
    // 2047 characters, the last of them a pair of UTF-16 units that must stay whole.
    EXPECT_EQ(ini.ReadString("O", "E", ""), emoji.left(2048));
    EXPECT_EQ(ini.ReadString("O", "Missing", QString(3000, u'd')), QString(2047, u'd'));
}

TEST_F(IniFileTest, ReadsIntegersAndBooleans) {
    struct Case {
        const char* stored; // nullptr: key absent
        int asInteger;      // with default -7
        int asBoolean;      // 1 / 0, or -1 when the default (tried both ways) comes back
    };
    const Case cases[] = {
        {"12", 12, 1},
        {" -5 ", -5, 1},
        {"+7", 7, 1},
        {"0", 0, 0},
        {"2", 2, 1},
        {"0x10", 16, 1},
        {"0X1f", 31, 1},
        {"0x0", 0, 0},
        {"0xFFFFFFFF", -1, 1},
        {"0x100000000", -7, -1},
        {"0x", -7, -1},
        {"0xg", -7, -1},
        {"yes", -7, -1},
        {"abc", -7, -1},
        {"", -7, -1},
        {"12abc", -7, -1},
        {"1 2", -7, -1},
        {"2147483647", 2147483647, 1},
        {"-2147483648", INT32_MIN, 1},
        {"2147483648", -7, -1},
        {"-", -7, -1},
        {"١٢", -7, -1}, // digits of another script are no integer
        {nullptr, -7, -1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFile(path(), c.stored ? QByteArray("[Options]\nDel=") + c.stored + "\n"
                                               : QByteArray("[Options]\n")));
        TIniFile ini(path());
        const char* shown = c.stored ? c.stored : "(absent)";
        EXPECT_EQ(ini.ReadInteger("Options", "Del", -7), c.asInteger) << shown;
        if (c.asBoolean < 0) {
            EXPECT_TRUE(ini.ReadBool("Options", "Del", true)) << shown;
            EXPECT_FALSE(ini.ReadBool("Options", "Del", false)) << shown;
        } else {
            EXPECT_EQ(ini.ReadBool("Options", "Del", c.asBoolean == 0), c.asBoolean == 1) << shown;
        }
    }
}

TEST_F(IniFileTest, EveryReadSeesTheFileAsItIsNow) {
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadInteger("Options", "Format", -1), -1);
    ASSERT_TRUE(WriteFile(path(), "[Options]\nFormat=3\n"));
    EXPECT_EQ(ini.ReadInteger("Options", "Format", -1), 3);
    ASSERT_TRUE(WriteFile(path(), "[Options]\nFormat=1\n"));
    EXPECT_EQ(ini.ReadInteger("Options", "Format", -1), 1);
}

TEST_F(IniFileTest, WritesChangeOnlyTheirLineAndKeepTheRest) {
    struct Case {
        const char* name;
        QByteArray before;
        const char* section;
        const char* key;
        const char* value;
        QByteArray after;
    };
    const QByteArray base = "; comment\n[Other]\nFormat=1\n\n[Options]\nFormat=0\n  rotate = 1 \n"
                            "; trailing note\n\n[Last]\nA=b\n";
    const Case cases[] = {
        {"existing key, its own spelling kept", base, "options", "ROTATE", "3",
         "; comment\n[Other]\nFormat=1\n\n[Options]\nFormat=0\nrotate=3\n"
         "; trailing note\n\n[Last]\nA=b\n"},
        {"new key after the last key of its section", base, "Options", "X", "800",
         "; comment\n[Other]\nFormat=1\n\n[Options]\nFormat=0\n  rotate = 1 \nX=800\n"
         "; trailing note\n\n[Last]\nA=b\n"},
        {"new section at the end", base, "New", "Key", "v", base + "\n[New]\nKey=v\n"},
        {"no file yet", "", "Options", "Format", "0", "[Options]\nFormat=0\n"},
        {"first of duplicate keys", "[O]\nK=1\nK=2\n", "O", "K", "5", "[O]\nK=5\nK=2\n"},
        {"key into an empty section", "[O]\n[P]\nK=1\n", "O", "K", "5", "[O]\nK=5\n[P]\nK=1\n"},
        {"Windows line ends kept", "[O]\r\nK=1\r\n", "O", "J", "2", "[O]\r\nK=1\r\nJ=2\r\n"},
        {"last line without a line end", "[O]\nK=1", "O", "K", "2", "[O]\nK=2\n"},
        {"byte order mark kept", "\xEF\xBB\xBF[O]\nK=1\n", "O", "K", "2", "\xEF\xBB\xBF[O]\nK=2\n"},
        {"bytes of another encoding elsewhere kept", "[A]\nN=\xC0\xE1\n[O]\nK=1\n", "O", "K",
         "Путь", "[A]\nN=\xC0\xE1\n[O]\nK=\xD0\x9F\xD1\x83\xD1\x82\xD1\x8C\n"},
        {"line breaks in a value stay on one line", "", "O", "K", "a\nb\r\nc", "[O]\nK=a b c\n"},
        {"empty value", "[O]\nK=1\n", "O", "K", "", "[O]\nK=\n"},
    };
    for (const Case& c : cases) {
        QFile::remove(path());
        if (!c.before.isEmpty()) {
            ASSERT_TRUE(WriteFile(path(), c.before));
        }
        TIniFile(path()).WriteString(c.section, c.key, c.value);
        EXPECT_EQ(ReadFile(path()), c.after) << c.name;
        EXPECT_EQ(entries(), QStringList{"Settings.ini"}) << c.name;
    }
}

TEST_F(IniFileTest, WrittenValuesReadBackInTheirWrittenForms) {
    TIniFile ini(path());
    ini.WriteInteger("Options", "Format", -1);
    ini.WriteBool("Options", "Del", true);
    ini.WriteBool("Options", "SaveToDir", false);
    ini.WriteString("Options", "OutPutDir", "/home/пользователь/out dir/");
    EXPECT_EQ(ReadFile(path()), "[Options]\nFormat=-1\nDel=1\nSaveToDir=0\n"
                                "OutPutDir=/home/пользователь/out dir/\n");
    EXPECT_EQ(ini.ReadInteger("Options", "Format", 5), -1);
    EXPECT_TRUE(ini.ReadBool("Options", "Del", false));
    EXPECT_FALSE(ini.ReadBool("Options", "SaveToDir", true));
    EXPECT_EQ(ini.ReadString("Options", "OutputDir", ""), "/home/пользователь/out dir/");
}

// The editor of many keys follows the same rules as key-by-key access, from one reading of the
// file, and replaces the file once: the same writes give the same bytes as TIniFile's, nothing
// reaches the file before Save, and a Save with nothing changed leaves the file alone.
TEST_F(IniFileTest, TheEditorReadsOnceAndWritesOnceByTheSameRules) {
    ASSERT_TRUE(WriteFile(path(), Sample));
    TIniEditor editor(path());
    ASSERT_TRUE(WriteFile(path(), "[Options]\nFormat=1\n")); // read before this: not seen
    EXPECT_EQ(editor.ReadString("OPTIONS", "fOrMaT", "d"), "2");
    EXPECT_EQ(editor.ReadString("General", "Format", "d"), "9");
    EXPECT_EQ(editor.ReadString("Options", "Rotate", "d"), "2");
    EXPECT_EQ(editor.ReadString("Options", "Sum", "d"), "a=b");
    EXPECT_EQ(editor.ReadInteger("Options", "Text", -3), -3);
    EXPECT_EQ(editor.FindInteger("Options", "Text"), std::nullopt);
    EXPECT_EQ(editor.FindInteger("Options", "Format"), 2);
    EXPECT_EQ(editor.FindInteger("Options", "Missing"), std::nullopt);

    struct Write {
        const char* section;
        const char* key;
        const char* value;
    };
    const Write writes[] = {{"options", "FORMAT", "4"}, {"Options", "X", "800"},
                            {"Options", "Y", "600"},    {"New", "Key", "v"},
                            {"General", "Format", "9"}, {"new", "Other", "w"}};
    const QString byKeys = P("by-keys.ini");
    ASSERT_TRUE(WriteFile(path(), Sample));
    ASSERT_TRUE(WriteFile(byKeys, Sample));
    TIniEditor many(path());
    for (const Write& w : writes) {
        many.WriteString(w.section, w.key, w.value);
        TIniFile(byKeys).WriteString(w.section, w.key, w.value);
    }
    EXPECT_EQ(ReadFile(path()), Sample) << "nothing is written before Save";
    EXPECT_EQ(many.ReadString("Options", "X", "d"), "800") << "reads see the editor's writes";
    many.Save();
    EXPECT_EQ(ReadFile(path()), ReadFile(byKeys));

    const auto inode = [&] {
        struct stat st {};
        return ::stat(QFile::encodeName(path()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t before = inode();
    TIniEditor same(path());
    same.WriteString("Options", "X", "800");
    same.Save();
    EXPECT_EQ(inode(), before) << "a value already stored does not replace the file";
}

TEST_F(IniFileTest, WritesNobodyCanMakeRaiseAndChangeNothing) {
    // A folder in the place of a file's parent cannot be written by anyone, root included.
    ASSERT_TRUE(WriteFile(P("plain"), "not a folder"));
    EXPECT_THROW(TIniFile(P("plain/Settings.ini")).WriteString("O", "K", "v"), EIniFileException);
    EXPECT_EQ(ReadFile(P("plain")), "not a folder");

    // A folder where the file should be: reads give the defaults, writes are refused.
    ASSERT_TRUE(QDir(Dir.path()).mkdir("folder.ini"));
    TIniFile folder(P("folder.ini"));
    EXPECT_EQ(folder.ReadString("O", "K", "d"), "d");
    EXPECT_THROW(folder.WriteString("O", "K", "v"), EIniFileException);
    EXPECT_TRUE(QFileInfo(P("folder.ini")).isDir());

    // An existing file in a folder where nothing can be created.
    if (QFile::exists("/proc/version")) {
        const QByteArray before = ReadFile("/proc/version");
        EXPECT_THROW(TIniFile("/proc/version").WriteString("O", "K", "v"), EIniFileException);
        EXPECT_EQ(ReadFile("/proc/version"), before);
    }
}

TEST_F(IniFileTest, ReadOnlyFileOrFolderRaisesAndLeavesEverythingAsItWas) {
    if (geteuid() == 0)
        GTEST_SKIP() << "read-only modes do not stop root; the test above covers refusal";

    const QByteArray before = "[Options]\nFormat=1\n";
    ASSERT_TRUE(WriteFile(path(), before));
    ASSERT_TRUE(QFile::setPermissions(path(), QFile::ReadOwner));
    EXPECT_THROW(TIniFile(path()).WriteString("Options", "Format", "2"), EIniFileException);
    EXPECT_EQ(ReadFile(path()), before);
    EXPECT_EQ(entries(), QStringList{"Settings.ini"});
    ASSERT_TRUE(QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner));

    // A file that cannot be read is not replaced by the one key being written.
    ASSERT_TRUE(QFile::setPermissions(path(), QFile::WriteOwner));
    EXPECT_EQ(TIniFile(path()).ReadInteger("Options", "Format", -1), -1);
    EXPECT_THROW(TIniFile(path()).WriteString("Options", "Rotate", "2"), EIniFileException);
    ASSERT_TRUE(QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(ReadFile(path()), before);

    ASSERT_TRUE(QFile::setPermissions(Dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_THROW(TIniFile(path()).WriteString("Options", "Format", "2"), EIniFileException);
    EXPECT_THROW(TIniFile(P("new.ini")).WriteString("Options", "Format", "2"), EIniFileException);
    ASSERT_TRUE(
        QFile::setPermissions(Dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_EQ(ReadFile(path()), before);
    EXPECT_EQ(entries(), QStringList{"Settings.ini"});
}

// Anything but a regular file under the name counts as no file: a FIFO nobody writes into gives
// the defaults at once (it is never opened for a blocking read), and a write puts a file there.
TEST_F(IniFileTest, AFifoCountsAsNoFile) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    EXPECT_EQ(TIniFile(path()).ReadString("Options", "OutPutDir", "default"), "default");
    const TIniEditor editor(path());
    EXPECT_EQ(editor.ReadInteger("Options", "Format", 7), 7);
    TIniFile(path()).WriteString("Options", "Format", "2");
    EXPECT_EQ(ReadFile(path()), "[Options]\nFormat=2\n");
}

// A value with bytes that are not UTF-8 (a folder name as Linux keeps it) is stored as those bytes
// and read back as the same text; UTF-8 values are stored as their UTF-8 bytes, as always.
TEST_F(IniFileTest, ValuesThatAreNotUtf8KeepTheirBytes) {
    const QByteArray raw = "/home/u/caf\xE9 \xFF/";
    const QString folder = NameFromNative(raw);
    const QString russian = QString::fromUtf8("/home/u/Фото/");
    TIniFile ini(path());
    ini.WriteString("Options", "OutPutDir", folder);
    ini.WriteString("Options", "Other", russian);
    EXPECT_EQ(ReadFile(path()),
              "[Options]\nOutPutDir=" + raw + "\nOther=" + russian.toUtf8() + "\n");
    EXPECT_EQ(ini.ReadString("Options", "OutPutDir", {}), folder);
    EXPECT_EQ(NativeName(ini.ReadString("Options", "OutPutDir", {})), raw);
    EXPECT_EQ(ini.ReadString("Options", "Other", {}), russian);
}

TEST_F(IniFileTest, AWriteKeepsTheFileMode) {
    ASSERT_TRUE(WriteFile(path(), "[O]\nK=1\n"));
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path(), mode));
    TIniFile(path()).WriteString("O", "K", "2");
    EXPECT_EQ(QFile::permissions(path()) & 0x7077, mode) << "owner, group and others only";
}

} // namespace
