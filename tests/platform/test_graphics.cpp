/*
 * Checks TBitmap mainly through the handle it gives out, so that size, format and raw pixels are
 * confirmed on the GDI object as well as on the wrapper's properties. WriteBits32 and ReadBits32
 * carry the contents to and from that object as 32-bit values. The tests go from a handle made on
 * demand, through format changes, to ownership passing in by SetHandle and out by ReleaseHandle.
 */
#include "Graphics.h"
#include "TestGdi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A handle GetObject cannot describe gives the default QSize, -1 x -1, which matches no real
// bitmap.
QSize SizeOf(HBITMAP handle) {
    BITMAP described{};
    return GetObject(handle, sizeof described, &described)
               ? QSize(described.bmWidth, described.bmHeight)
               : QSize();
}

} // namespace

TEST(PlatformBitmap, HandleIsMadeOnDemandInTheChosenFormat) {
    for (TPixelFormat format : {pfDevice, pf32bit}) {
        SCOPED_TRACE(format);
        TBitmap bitmap;
        bitmap.SetPixelFormat(format);
        EXPECT_EQ(bitmap.PixelFormat(), format);
        bitmap.SetWidth(6);
        EXPECT_EQ(bitmap.Handle(), nullptr) << "no handle while the height is 0";
        bitmap.SetHeight(4);
        HBITMAP handle = bitmap.Handle();
        ASSERT_NE(handle, nullptr);
        // Asking again must not make a second bitmap.
        EXPECT_EQ(bitmap.Handle(), handle);
        EXPECT_EQ(SizeOf(handle), QSize(6, 4));
        EXPECT_EQ(PixelFormatOf(handle), format);
    }
    EXPECT_EQ(PixelFormatOf(nullptr), pfCustom);
}

// Formats other than pfDevice and pf32bit are not held: setting one changes nothing.
TEST(PlatformBitmap, OtherFormatsAreRefused) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetWidth(2);
    bitmap.SetHeight(2);
    for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pfCustom}) {
        bitmap.SetPixelFormat(format);
        EXPECT_EQ(bitmap.PixelFormat(), pf32bit) << format;
        EXPECT_EQ(PixelFormatOf(bitmap.Handle()), pf32bit) << format;
    }
}

// Between pfDevice and pf32bit every byte stays, the fourth among them.
TEST(PlatformBitmap, ChangingBetweenTheFormatsKeepsEveryByte) {
    // The top bytes 0x00, 0x7F, 0xFF and 0x01 expose a conversion that clears the fourth byte,
    // forces it opaque or premultiplies by it.
    const std::vector<std::uint32_t> pixels = {0x00102030, 0x7F405060, 0xFF708090, 0x01A0B0C0};
    for (TPixelFormat from : {pfDevice, pf32bit}) {
        SCOPED_TRACE(from);
        const TPixelFormat to = from == pfDevice ? pf32bit : pfDevice;
        TBitmap bitmap;
        bitmap.SetPixelFormat(from);
        bitmap.SetWidth(2);
        bitmap.SetHeight(2);
        ASSERT_EQ(WriteBits32(bitmap.Handle(), pixels, 2, 2), 2);
        bitmap.SetPixelFormat(to);
        EXPECT_EQ(bitmap.PixelFormat(), to);
        EXPECT_EQ(PixelFormatOf(bitmap.Handle()), to);
        EXPECT_EQ(ReadBits32(bitmap.Handle(), 2, 2), pixels);
    }
}

TEST(PlatformBitmap, OwnsTheHandleItIsGiven) {
    TBitmap bitmap;
    bitmap.SetHandle(CreateBitmap(3, 5, 1, 32, nullptr));
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Height(), 5);
    // Depth alone does not decide the format: this bitmap has 32 bits per pixel and still reports
    // pfDevice.
    EXPECT_EQ(bitmap.PixelFormat(), pfDevice);
    EXPECT_EQ(bitmap.Palette(), nullptr);
    bitmap.SetWidth(4); // the bitmap is made anew at the new size, all zero
    EXPECT_EQ(SizeOf(bitmap.Handle()), QSize(4, 5));
    EXPECT_EQ(ReadBits32(bitmap.Handle(), 4, 5), std::vector<std::uint32_t>(20, 0));
    // From here the smart handle is the only owner, and the TBitmap is back to its empty state.
    TGdiBitmapHandle released(bitmap.ReleaseHandle());
    EXPECT_EQ(SizeOf(released.get()), QSize(4, 5));
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Handle(), nullptr);
    // release() gives up the smart handle's claim first; with get() both owners would delete the
    // same bitmap.
    bitmap.SetHandle(released.release()); // deleted with its owner
    EXPECT_EQ(bitmap.Width(), 4);
    TBitmap empty;
    empty.SetHandle(nullptr);
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.Handle(), nullptr);
}
