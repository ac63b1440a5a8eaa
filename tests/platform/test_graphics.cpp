#include "Graphics.h"
#include "TestGdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(PlatformBitmap, HandleIsMadeOnDemandInTheChosenFormat) {
    struct Case {
        TPixelFormat format;
        bool dib;
        int bpp;
    };
    const Case cases[] = {{pfDevice, false, 32}, {pf1bit, true, 1},   {pf4bit, true, 4},
                          {pf8bit, true, 8},     {pf15bit, true, 16}, {pf16bit, true, 16},
                          {pf24bit, true, 24},   {pf32bit, true, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        TBitmap bitmap;
        bitmap.SetPixelFormat(c.format);
        bitmap.SetWidth(6);
        EXPECT_EQ(bitmap.Handle(), nullptr) << "no handle while the height is 0";
        bitmap.SetHeight(4);
        HBITMAP handle = bitmap.Handle();
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(bitmap.Handle(), handle);
        TGdiBitmapView view;
        ASSERT_TRUE(GdiDescribeBitmap(handle, view));
        EXPECT_EQ(view.IsDIBSection, c.dib);
        EXPECT_EQ(view.BitsPerPixel, c.bpp);
        EXPECT_EQ(view.Width, 6);
        EXPECT_EQ(view.Height, 4);
        EXPECT_EQ(PixelFormatOf(handle), c.format);
    }
}

// pf32bit turns any bitmap into a 32-bit DIB section; the fourth byte of a 32-bit source stays,
// a source without one gets 255.
TEST(PlatformBitmap, ThirtyTwoBitFormatKeepsOrMakesAlpha) {
    const std::vector<std::uint32_t> pixels = {0x00102030, 0x7F405060, 0xFF708090, 0x01A0B0C0};
    struct Case {
        TPixelFormat from;
        bool keepsAlpha;
    };
    for (Case c : {Case{pfDevice, true}, Case{pf24bit, false}, Case{pf16bit, false}}) {
        SCOPED_TRACE(c.from);
        TBitmap bitmap;
        bitmap.SetPixelFormat(c.from);
        bitmap.SetWidth(2);
        bitmap.SetHeight(2);
        ASSERT_EQ(WriteBits32(bitmap.Handle(), pixels, 2, 2), 2);
        const auto before = ReadBits32(bitmap.Handle(), 2, 2);
        bitmap.SetPixelFormat(pf32bit);
        EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
        TGdiBitmapView view;
        ASSERT_TRUE(GdiDescribeBitmap(bitmap.Handle(), view));
        EXPECT_TRUE(view.IsDIBSection);
        EXPECT_EQ(view.Compression, BI_RGB);
        const auto after = ReadBits32(bitmap.Handle(), 2, 2);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            EXPECT_EQ(after[i] & 0xFFFFFF, before[i] & 0xFFFFFF);
            EXPECT_EQ(after[i] >> 24, c.keepsAlpha ? pixels[i] >> 24 : 0xFFu);
        }
    }
}

TEST(PlatformBitmap, OwnsTheHandleItIsGiven) {
    HBITMAP handle = CreateBitmap(3, 5, 1, 32, nullptr);
    {
        TBitmap bitmap;
        bitmap.SetHandle(handle);
        EXPECT_EQ(bitmap.Width(), 3);
        EXPECT_EQ(bitmap.Height(), 5);
        EXPECT_EQ(bitmap.PixelFormat(), pfDevice);
        EXPECT_EQ(bitmap.Palette(), nullptr);
        bitmap.SetWidth(4); // a new bitmap replaces (and deletes) the given one
        HBITMAP given = handle;
        handle = bitmap.Handle();
        EXPECT_NE(handle, given);
        EXPECT_FALSE(GdiIsBitmap(given));
        EXPECT_TRUE(GdiIsBitmap(handle));
        HBITMAP released = bitmap.ReleaseHandle();
        EXPECT_EQ(released, handle);
        EXPECT_EQ(bitmap.Width(), 0);
        bitmap.SetHandle(released);
    }
    EXPECT_FALSE(GdiIsBitmap(handle)) << "deleted with its owner";
    TBitmap empty;
    empty.SetHandle(nullptr);
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.Handle(), nullptr);
}
