// The bytes that typed characters become in code page 1251.
#include "CodePage1251.h"

#include <gtest/gtest.h>

TEST(CodePage1251, BytesOfTypedCharacters) {
    EXPECT_EQ(ToCodePage1251(QChar(u'A')), 'A');
    EXPECT_EQ(ToCodePage1251(QChar(u'Ё')), 168);
    EXPECT_EQ(ToCodePage1251(QChar(u'ё')), 184);
    EXPECT_EQ(ToCodePage1251(QChar(u'№')), 185);
    EXPECT_EQ(ToCodePage1251(QChar(u'А')), 192);
    EXPECT_EQ(ToCodePage1251(QChar(u'я')), 255);
    EXPECT_EQ(ToCodePage1251(QChar(u'€')), 136);
    EXPECT_EQ(ToCodePage1251(QChar(u'ß')), '?'); // not in the code page
}
