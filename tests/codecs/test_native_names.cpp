// File names as bytes: names that are valid UTF-8 read as Qt reads them, and any other byte string
// comes back unchanged from its text.
#include "NativeNames.h"
#include "TestFiles.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

TEST(NativeNames, ValidUtf8ReadsAsQtReadsIt) {
    for (const QByteArray& name :
         {QByteArray("photo.jpg"), QByteArray("фото (2).png"), QByteArray("日本.tif"),
          QByteArray("emoji \xF0\x9F\x98\x80.gif"), QByteArray()}) {
        EXPECT_EQ(NameFromNative(name), QString::fromUtf8(name));
        EXPECT_EQ(NativeName(QString::fromUtf8(name)), name);
        EXPECT_FALSE(HasRawBytes(NameFromNative(name)));
    }
}

TEST(NativeNames, BytesThatAreNoUtf8SurviveTheRoundTrip) {
    // Latin-1 and CP1251 names of old archives, a cut sequence, overlong forms, encoded
    // surrogates, bytes above U+10FFFF, and random bytes.
    std::vector<QByteArray> names{"a\xFF"
                                  "b.jpg",
                                  "caf\xE9.png",
                                  "\xF4\xE0\xE9\xEB.bmp",
                                  "cut \xD0",
                                  "\xC0\xAF",
                                  "\xED\xA0\x80\xED\xB0\x80",
                                  "\xF4\x90\x80\x80",
                                  "\xF0\x90\x80\x80\xFF"};
    QRandomGenerator random(1234);
    for (int i = 0; i < 2000; ++i) {
        QByteArray bytes(1 + int(random.bounded(40)), Qt::Uninitialized);
        for (char& c : bytes)
            c = char(random.bounded(256));
        names.push_back(bytes);
    }
    for (const QByteArray& name : names) {
        const QString text = NameFromNative(name);
        ASSERT_EQ(NativeName(text), name);
        if (QString::fromUtf8(name).toUtf8() != name) {
            EXPECT_TRUE(HasRawBytes(text)) << testing::PrintToString(name);
        }
    }
    // The valid part of a mixed name stays readable.
    EXPECT_EQ(NameFromNative("a\xFF"
                             "b.jpg")
                  .left(1),
              QStringLiteral("a"));
    EXPECT_TRUE(NameFromNative("a\xFF"
                               "b.jpg")
                    .endsWith(QStringLiteral("b.jpg")));
}
