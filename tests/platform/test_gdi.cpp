#include "Gdi.h"
#include "TestGdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

// Every layout the transfers know, written and read back through the 32-bit top-down form.
// Exact layouts keep every pixel; the reduced ones keep what their bits can hold.
TEST(GdiTransfer, RoundTripsThroughEveryLayout) {
    struct Case {
        const char* name;
        int bpp;
        DWORD compression;
        bool topDown;
        DWORD masks[3];
        bool keepsAlpha;
        int tolerance; // per channel
    };
    const Case cases[] = {
        {"32 bottom-up", 32, BI_RGB, false, {}, true, 0},
        {"32 top-down", 32, BI_RGB, true, {}, true, 0},
        {"24 bottom-up", 24, BI_RGB, false, {}, false, 0},
        {"24 top-down", 24, BI_RGB, true, {}, false, 0},
        {"32 bitfields", 32, BI_BITFIELDS, false, {0xFF, 0xFF00, 0xFF0000}, false, 0},
        {"16 bitfields 565", 16, BI_BITFIELDS, true, {0xF800, 0x07E0, 0x001F}, false, 4},
        {"16 rgb 555", 16, BI_RGB, false, {}, false, 4},
    };
    const int w = 13, h = 7; // odd width: 24 and 16-bit rows carry fill bytes
    const auto pattern = DistinctPixels(w, h);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        void* bits = nullptr;
        TGdiBitmapHandle dib(NewSection(w, c.topDown ? -h : h, c.bpp, &bits, c.compression,
                                        {c.masks[0], c.masks[1], c.masks[2]}));
        ASSERT_TRUE(dib);
        ASSERT_NE(bits, nullptr);
        ASSERT_EQ(WriteBits32(dib.get(), pattern, w, h), h);
        auto back = ReadBits32(dib.get(), w, h);
        for (std::size_t i = 0; i < back.size(); ++i) {
            std::uint32_t want = c.keepsAlpha ? pattern[i] : Opaque(pattern[i]);
            for (int shift : {0, 8, 16, 24}) {
                int a = int(back[i] >> shift & 0xFF), b = int(want >> shift & 0xFF);
                ASSERT_LE(std::abs(a - b), shift == 24 ? 0 : c.tolerance) << "pixel " << i;
            }
        }
    }
}

// A bottom-up section stores the top picture row last; a top-down one first.
TEST(GdiTransfer, RowOrderOfSectionsInMemory) {
    const int w = 2, h = 3;
    const auto pattern = DistinctPixels(w, h);
    for (bool topDown : {false, true}) {
        void* bits = nullptr;
        TGdiBitmapHandle dib(NewSection(w, topDown ? -h : h, 32, &bits));
        ASSERT_EQ(WriteBits32(dib.get(), pattern, w, h), h);
        auto* stored = static_cast<std::uint32_t*>(bits);
        int topRowStored = topDown ? 0 : h - 1;
        EXPECT_EQ(stored[topRowStored * w], pattern[0]) << topDown;
        // A bottom-up buffer given to the transfer reads back upside down.
        std::vector<std::uint32_t> up(std::size_t(w) * h);
        auto upInfo = DibInfo(w, h, 32);
        ASSERT_EQ(
            GetDIBits(nullptr, dib.get(), 0, UINT(h), up.data(), AsInfo(upInfo), DIB_RGB_COLORS),
            h);
        EXPECT_EQ(up[std::size_t(h - 1) * w], pattern[0]);
    }
}

TEST(GdiTransfer, PaletteSectionsMapToNearestEntry) {
    for (int bpp : {1, 4, 8}) {
        SCOPED_TRACE(bpp);
        const int w = 11, h = 2;
        TGdiBitmapHandle dib(NewSection(w, h, bpp, nullptr, BI_RGB, GreyTable(bpp)));
        ASSERT_TRUE(dib);
        std::vector<std::uint32_t> pixels(std::size_t(w) * h);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = (i % 3 == 0) ? 0xFFFFFFFFu : 0xFF000000u;
        ASSERT_EQ(WriteBits32(dib.get(), pixels, w, h), h);
        EXPECT_EQ(ReadBits32(dib.get(), w, h), pixels);
    }
}

TEST(GdiObjects, DescriptionOfSectionsAndDeviceBitmaps) {
    void* bits = nullptr;
    TGdiBitmapHandle dib(NewSection(5, 3, 24, &bits));
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectA(dib.get(), sizeof ds, &ds), int(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmWidth, 5);
    EXPECT_EQ(ds.dsBm.bmHeight, 3);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 16); // 15 bytes padded to 4
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 24);
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBmih.biHeight, 3);
    EXPECT_EQ(ds.dsBmih.biBitCount, 24);
    EXPECT_EQ(ds.dsBmih.biSizeImage, 48u);

    TGdiBitmapHandle ddb(CreateCompatibleBitmap(nullptr, 4, 2));
    DIBSECTION dd{};
    ASSERT_EQ(GetObjectA(ddb.get(), sizeof dd, &dd), int(sizeof(BITMAP)));
    EXPECT_EQ(dd.dsBm.bmWidth, 4);
    EXPECT_EQ(dd.dsBm.bmBitsPixel, 32);
    EXPECT_EQ(dd.dsBm.bmBits, nullptr);
    EXPECT_EQ(dd.dsBmih.biSize, 0u);

    EXPECT_EQ(GetObjectA(nullptr, sizeof dd, &dd), 0);
    TGdiBitmapView view;
    EXPECT_TRUE(GdiDescribeBitmap(ddb.get(), view));
    EXPECT_FALSE(view.IsDIBSection);
    EXPECT_EQ(view.Stride, 16);
}

TEST(GdiObjects, DeviceBitmapFromBitsKeepsFourthByte) {
    const int w = 3, h = 2;
    const auto pattern = DistinctPixels(w, h);
    TGdiBitmapHandle ddb(CreateBitmap(w, h, 1, 32, pattern.data()));
    ASSERT_TRUE(ddb);
    EXPECT_EQ(ReadBits32(ddb.get(), w, h), pattern);
    // 24-bit source rows are padded to an even byte count: 3 * 3 = 9 -> 10.
    const BYTE rgb[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0};
    TGdiBitmapHandle from24(CreateBitmap(w, h, 1, 24, rgb));
    auto back = ReadBits32(from24.get(), w, h);
    EXPECT_EQ(back[0], 0xFF030201u);
    EXPECT_EQ(back[3], 0xFF0C0B0Au);
    EXPECT_EQ(CreateBitmap(-1, 2, 1, 32, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(2, 2, 1, 7, nullptr), nullptr);
}

TEST(GdiObjects, RefusesBadLayoutsAndHandles) {
    auto zeroWidth = DibInfo(0, 4, 32);
    EXPECT_EQ(CreateDIBSection(nullptr, AsInfo(zeroWidth), DIB_RGB_COLORS, nullptr, nullptr, 0),
              nullptr);
    auto zeroMasks = DibInfo(4, 4, 32, BI_BITFIELDS);
    EXPECT_EQ(CreateDIBSection(nullptr, AsInfo(zeroMasks), DIB_RGB_COLORS, nullptr, nullptr, 0),
              nullptr);
    auto huge = DibInfo(100000, 100000, 32);
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, AsInfo(huge), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);

    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 2, 2);
    EXPECT_EQ(DeleteObject(bitmap), 1);
    EXPECT_EQ(DeleteObject(bitmap), 0); // stale
    EXPECT_FALSE(GdiIsBitmap(bitmap));
    std::vector<std::uint32_t> px(4);
    auto info = DibInfo(2, -2, 32);
    EXPECT_EQ(GetDIBits(nullptr, bitmap, 0, 2, px.data(), AsInfo(info), DIB_RGB_COLORS), 0);
    // A width that differs from the bitmap's is refused.
    TGdiBitmapHandle other(CreateCompatibleBitmap(nullptr, 3, 2));
    EXPECT_EQ(GetDIBits(nullptr, other.get(), 0, 2, px.data(), AsInfo(info), DIB_RGB_COLORS), 0);
}

TEST(GdiContexts, SelectionRules) {
    TGdiDCHandle dc(CreateCompatibleDC(nullptr));
    TGdiDCHandle other(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc && other);
    HBITMAP stock = GdiSelectedBitmap(dc.get());
    ASSERT_NE(stock, nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 8, 8);
    {
        TGdiSelection selected(dc.get(), bitmap);
        ASSERT_TRUE(selected.Ok());
        EXPECT_EQ(GdiSelectedBitmap(dc.get()), bitmap);
        EXPECT_EQ(SelectObject(other.get(), bitmap), nullptr); // one context at a time
        EXPECT_EQ(DeleteObject(bitmap), 0);                    // not while selected
    }
    EXPECT_EQ(GdiSelectedBitmap(dc.get()), stock);
    EXPECT_EQ(DeleteObject(stock), 0);
    // Deleting a context lets its bitmap go.
    EXPECT_NE(SelectObject(other.get(), bitmap), nullptr);
    EXPECT_EQ(DeleteDC(other.release()), 1);
    EXPECT_EQ(DeleteObject(bitmap), 1);
    // The screen context takes no selection and is given back, not deleted.
    TScreenDC screen;
    EXPECT_EQ(SelectObject(screen.Get(), stock), nullptr);
    EXPECT_EQ(DeleteDC(screen.Get()), 0);
}

// Handles made and deleted on several threads at once stay distinct and valid.
TEST(GdiContexts, ThreadsShareTheHandleTable) {
    auto work = [] {
        for (int i = 0; i < 500; ++i) {
            TGdiBitmapHandle b(CreateCompatibleBitmap(nullptr, 4, 4));
            TGdiDCHandle dc(CreateCompatibleDC(nullptr));
            TGdiSelection s(dc.get(), b.get());
            if (!s.Ok() || GdiSelectedBitmap(dc.get()) != b.get())
                return false;
        }
        return true;
    };
    bool ok[4] = {};
    std::vector<std::thread> threads;
    for (bool& r : ok)
        threads.emplace_back([&r, work] { r = work(); });
    for (auto& t : threads)
        t.join();
    for (bool r : ok)
        EXPECT_TRUE(r);
}

// A new size of the same number of bytes reuses the memory; the new bitmap starts zero.
TEST(GdiObjects, ReshapeReusesMemoryOfTheSameSize) {
    for (bool topDown : {true, false}) {
        void* bits = nullptr;
        HBITMAP old = NewSection(6, topDown ? -4 : 4, 32, &bits);
        ASSERT_EQ(WriteBits32(old, DistinctPixels(6, 4), 6, 4), 4);
        TGdiBitmapHandle turned(GdiReshapeBitmap(old, 4, 6));
        ASSERT_TRUE(turned);
        EXPECT_FALSE(GdiIsBitmap(old));
        TGdiBitmapView view;
        ASSERT_TRUE(GdiDescribeBitmap(turned.get(), view));
        EXPECT_EQ(view.Bits, bits);
        EXPECT_EQ(view.TopDown, topDown);
        EXPECT_EQ(view.Width, 4);
        EXPECT_EQ(view.Height, 6);
        DIBSECTION ds{};
        ASSERT_EQ(GetObjectA(turned.get(), sizeof ds, &ds), int(sizeof ds));
        EXPECT_EQ(ds.dsBmih.biHeight, topDown ? -6 : 6);
        EXPECT_EQ(ds.dsBm.bmWidthBytes, 16);
        EXPECT_EQ(ReadBits32(turned.get(), 4, 6), std::vector<std::uint32_t>(24, 0));
        // Another number of bytes takes new memory.
        TGdiBitmapHandle wider(GdiReshapeBitmap(turned.release(), 5, 6));
        ASSERT_TRUE(wider);
        EXPECT_EQ(ReadBits32(wider.get(), 5, 6), std::vector<std::uint32_t>(30, 0));
    }
    // A bitmap selected into a context stays as it is.
    TGdiDCHandle dc(CreateCompatibleDC(nullptr));
    TGdiBitmapHandle selected(CreateCompatibleBitmap(nullptr, 2, 2));
    TGdiSelection s(dc.get(), selected.get());
    EXPECT_EQ(GdiReshapeBitmap(selected.get(), 1, 4), nullptr);
    EXPECT_TRUE(GdiIsBitmap(selected.get()));
}

TEST(GdiObjects, RetypeAndBitmapsOverForeignMemoryCopyNothing) {
    // A bitmap over memory someone else owns keeps that owner until it is deleted.
    auto pixels = std::make_shared<std::vector<std::uint32_t>>(DistinctPixels(5, 3));
    std::weak_ptr<std::vector<std::uint32_t>> watch = pixels;
    BYTE* bits = reinterpret_cast<BYTE*>(pixels->data());
    HBITMAP over = GdiCreateBitmapOver(5, 3, bits, std::move(pixels));
    ASSERT_TRUE(over);
    EXPECT_EQ(ReadBits32(over, 5, 3), DistinctPixels(5, 3));

    // Retyped into a 32-bit top-down section: same memory, same pixels, the old handle gone.
    TGdiBitmapHandle section(GdiRetypeAsDIB32(over));
    ASSERT_TRUE(section);
    EXPECT_FALSE(GdiIsBitmap(over));
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectA(section.get(), sizeof ds, &ds), int(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBmih.biBitCount, 32);
    EXPECT_EQ(ds.dsBmih.biHeight, -3);
    EXPECT_EQ(ds.dsBmih.biCompression, DWORD(BI_RGB));
    EXPECT_EQ(ReadBits32(section.get(), 5, 3), DistinctPixels(5, 3)); // the fourth byte kept too
    EXPECT_FALSE(watch.expired());
    section.reset();
    EXPECT_TRUE(watch.expired());

    // Sections and bitmaps selected into a context are left alone.
    TGdiBitmapHandle already(GdiRetypeAsDIB32(CreateCompatibleBitmap(nullptr, 2, 2)));
    ASSERT_TRUE(already);
    EXPECT_EQ(GdiRetypeAsDIB32(already.get()), nullptr);
    TGdiDCHandle dc(CreateCompatibleDC(nullptr));
    TGdiBitmapHandle selected(CreateCompatibleBitmap(nullptr, 2, 2));
    TGdiSelection s(dc.get(), selected.get());
    EXPECT_EQ(GdiRetypeAsDIB32(selected.get()), nullptr);
    EXPECT_TRUE(GdiIsBitmap(selected.get()));
    EXPECT_EQ(GdiCreateBitmapOver(0, 3, bits, nullptr), nullptr);
}
