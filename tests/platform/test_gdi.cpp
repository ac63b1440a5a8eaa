#include "Gdi.h"
#include "TestGdi.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Sections and device bitmaps keep every byte of what is written, the fourth among them, through
// buffers of either row order, and part of the rows moves as asked.
TEST(GdiTransfer, RoundTripsEveryByteInBothRowOrders) {
    const int w = 13, h = 7;
    const auto pattern = DistinctPixels(w, h);
    TGdiBitmapHandle section(NewSection(w, h));
    TGdiBitmapHandle device(CreateCompatibleBitmap(nullptr, w, h));
    for (HBITMAP bitmap : {section.get(), device.get()}) {
        ASSERT_TRUE(bitmap);
        ASSERT_EQ(WriteBits32(bitmap, pattern, w, h), h);
        EXPECT_EQ(ReadBits32(bitmap, w, h), pattern);
        // A bottom-up buffer reads back upside down.
        std::vector<std::uint32_t> up(std::size_t(w) * h);
        BITMAPINFO upInfo = DibInfo(w, h);
        ASSERT_EQ(GetDIBits(nullptr, bitmap, 0, UINT(h), up.data(), &upInfo, DIB_RGB_COLORS), h);
        EXPECT_EQ(up[std::size_t(h - 1) * w], pattern[0]);
        // Scan lines count from the bottom: two lines from line 1 are picture rows 5 and 4.
        std::vector<std::uint32_t> two(std::size_t(w) * 2);
        BITMAPINFO twoInfo = DibInfo(w, -2);
        ASSERT_EQ(GetDIBits(nullptr, bitmap, 1, 2, two.data(), &twoInfo, DIB_RGB_COLORS), 2);
        EXPECT_EQ(two[0], pattern[std::size_t(4) * w]);
        EXPECT_EQ(two[std::size_t(w)], pattern[std::size_t(5) * w]);
    }
}

TEST(GdiObjects, DescriptionOfSectionsAndDeviceBitmaps) {
    void* bits = nullptr;
    TGdiBitmapHandle dib(NewSection(5, 3, &bits));
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectA(dib.get(), sizeof ds, &ds), int(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmWidth, 5);
    EXPECT_EQ(ds.dsBm.bmHeight, 3);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 20);
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 32);
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBmih.biHeight, -3);
    EXPECT_EQ(ds.dsBmih.biBitCount, 32);
    EXPECT_EQ(ds.dsBmih.biSizeImage, 60u);

    TGdiBitmapHandle ddb(CreateCompatibleBitmap(nullptr, 4, 2));
    DIBSECTION dd{};
    ASSERT_EQ(GetObjectA(ddb.get(), sizeof dd, &dd), int(sizeof(BITMAP)));
    EXPECT_EQ(dd.dsBm.bmWidth, 4);
    EXPECT_EQ(dd.dsBm.bmBitsPixel, 32);
    EXPECT_EQ(dd.dsBm.bmBits, nullptr);
    EXPECT_EQ(dd.dsBmih.biSize, 0u);
    EXPECT_EQ(GetObjectA(ddb.get(), 0, nullptr), int(sizeof(BITMAP)));
    EXPECT_EQ(GetObjectA(nullptr, sizeof dd, &dd), 0);
}

TEST(GdiObjects, DeviceBitmapFromBitsCopiesThem) {
    const int w = 3, h = 2;
    auto pattern = DistinctPixels(w, h);
    TGdiBitmapHandle ddb(CreateBitmap(w, h, 1, 32, pattern.data()));
    ASSERT_TRUE(ddb);
    pattern[0] = 0;
    EXPECT_EQ(ReadBits32(ddb.get(), w, h), DistinctPixels(w, h));
    TGdiBitmapHandle empty(CreateBitmap(0, 2, 1, 32, nullptr));
    EXPECT_TRUE(empty);
    EXPECT_EQ(CreateBitmap(-1, 2, 1, 32, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(2, 2, 1, 24, nullptr), nullptr);
}

TEST(GdiObjects, RefusesLayoutsItDoesNotHold) {
    struct Case {
        const char* Name;
        BITMAPINFO Info;
    };
    BITMAPINFO bottomUp = DibInfo(4, 4);
    BITMAPINFO zeroWidth = DibInfo(0, -4);
    BITMAPINFO huge = DibInfo(100000, -100000);
    BITMAPINFO twentyFour = DibInfo(4, -4);
    twentyFour.bmiHeader.biBitCount = 24;
    for (const Case& c : {Case{"bottom-up", bottomUp}, Case{"zero width", zeroWidth},
                          Case{"too large", huge}, Case{"24 bits", twentyFour}}) {
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(nullptr, &c.Info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr)
            << c.Name;
        EXPECT_EQ(bits, nullptr) << c.Name;
    }
    // A transfer whose width or layout differs from the bitmap's moves nothing.
    TGdiBitmapHandle bitmap(CreateCompatibleBitmap(nullptr, 3, 2));
    std::vector<std::uint32_t> px(6);
    BITMAPINFO narrow = DibInfo(2, -2);
    EXPECT_EQ(GetDIBits(nullptr, bitmap.get(), 0, 2, px.data(), &narrow, DIB_RGB_COLORS), 0);
    BITMAPINFO sixteen = DibInfo(3, -2);
    sixteen.bmiHeader.biBitCount = 16;
    EXPECT_EQ(SetDIBits(nullptr, bitmap.get(), 0, 2, px.data(), &sixteen, DIB_RGB_COLORS), 0);
    EXPECT_EQ(DeleteObject(nullptr), 0);
}

// A new size of the same number of bytes reuses the memory; the bitmap starts zero.
TEST(GdiObjects, ReshapeReusesMemoryOfTheSameSize) {
    void* bits = nullptr;
    TGdiBitmapHandle bitmap(NewSection(6, 4, &bits));
    ASSERT_EQ(WriteBits32(bitmap.get(), DistinctPixels(6, 4), 6, 4), 4);
    ASSERT_EQ(GdiReshapeBitmap(bitmap.get(), 4, 6), bitmap.get());
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectA(bitmap.get(), sizeof ds, &ds), int(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBm.bmWidth, 4);
    EXPECT_EQ(ds.dsBmih.biHeight, -6);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 16);
    EXPECT_EQ(ReadBits32(bitmap.get(), 4, 6), std::vector<std::uint32_t>(24, 0));
    // Another number of bytes takes new memory; a section never becomes empty.
    ASSERT_EQ(GdiReshapeBitmap(bitmap.get(), 5, 6), bitmap.get());
    EXPECT_EQ(ReadBits32(bitmap.get(), 5, 6), std::vector<std::uint32_t>(30, 0));
    EXPECT_EQ(GdiReshapeBitmap(bitmap.get(), 0, 6), nullptr);
}

TEST(GdiObjects, RetypeTakeAndBitmapsOverForeignMemoryCopyNothing) {
    // A bitmap over memory someone else owns keeps that owner until it is deleted.
    auto pixels = std::make_shared<std::vector<std::uint32_t>>(DistinctPixels(5, 3));
    std::weak_ptr<std::vector<std::uint32_t>> watch = pixels;
    BYTE* bits = reinterpret_cast<BYTE*>(pixels->data());
    TGdiBitmapHandle over(GdiCreateBitmapOver(5, 3, bits, std::move(pixels)));
    ASSERT_TRUE(over);
    EXPECT_EQ(ReadBits32(over.get(), 5, 3), DistinctPixels(5, 3));

    // Retyped into a section: same memory, same pixels, the fourth byte kept too.
    ASSERT_EQ(GdiRetypeAsDIB32(over.get()), over.get());
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectA(over.get(), sizeof ds, &ds), int(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ReadBits32(over.get(), 5, 3), DistinctPixels(5, 3));
    EXPECT_EQ(GdiRetypeAsDIB32(over.get()), nullptr); // a section already
    EXPECT_FALSE(watch.expired());
    over.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(GdiCreateBitmapOver(0, 3, bits, nullptr), nullptr);

    // Taking the memory ends the bitmap and hands over its bytes.
    HBITMAP taken = CreateBitmap(2, 2, 1, 32, DistinctPixels(2, 2).data());
    TZeroedMemory memory = GdiTakeBitmapMemory(taken);
    ASSERT_EQ(memory.Size(), 16u);
    EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(memory.Data())[3], DistinctPixels(2, 2)[3]);
    TGdiBitmapHandle empty(CreateBitmap(0, 0, 1, 32, nullptr));
    EXPECT_EQ(GdiTakeBitmapMemory(empty.get()).Data(), nullptr);
}
