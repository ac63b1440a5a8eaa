#include "BitmapSupport.h"
#include "TurnPixels.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// A B C / D E F, with distinct alpha bytes.
constexpr std::uint32_t A = 0x11AA0001, B = 0x22BB0002, C = 0x33CC0003, D = 0x44DD0004,
                        E = 0x55EE0005, F = 0x66FF0006;

struct TurnCase {
    int code;
    int w, h;
    std::vector<std::uint32_t> after;
};

// The formats the batch can hand over: the 32-bit section (in place) and a device bitmap (through
// the transfer calls). Both keep the fourth byte.
const TPixelFormat Formats[] = {pf32bit, pfDevice};

} // namespace

TEST(Rotate, ThreeByTwoUnderEveryCode) {
    const TurnCase cases[] = {
        {0, 2, 3, {C, F, B, E, A, D}},   {1, 3, 2, {F, E, D, C, B, A}},
        {2, 2, 3, {D, A, E, B, F, C}},   {3, 3, 2, {A, B, C, D, E, F}},
        {255, 3, 2, {A, B, C, D, E, F}},
    };
    for (TPixelFormat format : Formats) {
        for (const TurnCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "format " << format << " code " << c.code);
            TMyCustomBitmap bitmap;
            Fill(bitmap, format, 3, 2, {A, B, C, D, E, F});
            bitmap.Rotate(BYTE(c.code));
            EXPECT_EQ(bitmap.Width(), c.w);
            EXPECT_EQ(bitmap.Height(), c.h);
            EXPECT_EQ(bitmap.PixelFormat(), format);
            EXPECT_EQ(PixelsOf(bitmap), c.after);
        }
    }
}

TEST(Rotate, OneColumnBecomesOneRow) {
    const auto column = Distinct(5); // top pixel first
    auto reversed = column;
    std::reverse(reversed.begin(), reversed.end());
    const TurnCase cases[] = {
        {0, 5, 1, column},   // former top pixel at the left end
        {2, 5, 1, reversed}, // former top pixel at the right end
        {1, 1, 5, reversed},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.code);
        TMyCustomBitmap bitmap;
        Fill(bitmap, pf32bit, 1, 5, column);
        bitmap.Rotate(BYTE(c.code));
        EXPECT_EQ(bitmap.Width(), c.w);
        EXPECT_EQ(bitmap.Height(), c.h);
        EXPECT_EQ(PixelsOf(bitmap), c.after);
    }
}

TEST(Rotate, SquareAndSinglePixel) {
    // 2 x 2: P Q / R S.
    const std::uint32_t P = 0x01000001, Q = 0x02000002, R = 0x03000003, S = 0x04000004;
    const TurnCase cases[] = {
        {0, 2, 2, {Q, S, P, R}},
        {1, 2, 2, {S, R, Q, P}},
        {2, 2, 2, {R, P, S, Q}},
    };
    for (const TurnCase& c : cases) {
        TMyCustomBitmap bitmap;
        Fill(bitmap, pf32bit, 2, 2, {P, Q, R, S});
        HBITMAP before = bitmap.Handle();
        bitmap.Rotate(BYTE(c.code));
        EXPECT_EQ(bitmap.Handle(), before) << "a square keeps its bitmap, code " << c.code;
        EXPECT_EQ(PixelsOf(bitmap), c.after) << c.code;
    }
    for (int code : {0, 1, 2}) {
        TMyCustomBitmap bitmap;
        Fill(bitmap, pf32bit, 1, 1, {0x7F123456});
        bitmap.Rotate(BYTE(code));
        EXPECT_EQ(bitmap.Width(), 1);
        EXPECT_EQ(PixelsOf(bitmap), std::vector<std::uint32_t>{0x7F123456}) << code;
    }
}

// Sizes that do not fill the tiles of the walk evenly, and turns that must undo each other
// exactly, alpha included.
TEST(Rotate, TurnsThatUndoEachOther) {
    const std::vector<std::vector<int>> sequences = {
        {0, 2}, {2, 0}, {1, 1}, {0, 0, 0, 0}, {0, 0, 1}};
    const std::pair<int, int> sizes[] = {{67, 130}, {130, 67}, {1, 200}, {200, 1}, {64, 64}};
    for (TPixelFormat format : Formats) {
        for (auto [w, h] : sizes) {
            const auto pixels = [&] {
                std::vector<std::uint32_t> p(std::size_t(w) * h);
                for (std::size_t i = 0; i < p.size(); ++i)
                    p[i] = std::uint32_t(i * 2654435761u);
                return p;
            }();
            for (const auto& sequence : sequences) {
                SCOPED_TRACE(testing::Message() << format << " " << w << "x" << h << " first "
                                                << sequence.front() << " of " << sequence.size());
                TMyCustomBitmap bitmap;
                Fill(bitmap, format, w, h, pixels);
                for (int code : sequence)
                    bitmap.Rotate(BYTE(code));
                ASSERT_EQ(bitmap.Width(), w);
                ASSERT_EQ(PixelsOf(bitmap), pixels);
            }
        }
    }
}

// One turn of an uneven picture against the index table written out directly.
TEST(Rotate, MatchesTheIndexTable) {
    const int w = 70, h = 131;
    std::vector<std::uint32_t> pixels(std::size_t(w) * h);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint32_t(i) | 0xFF000000u;
    for (int code : {0, 1, 2}) {
        std::vector<std::uint32_t> want(pixels.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::size_t d = code == 0   ? std::size_t(w - x - 1) * h + y
                                : code == 1 ? std::size_t(h - y - 1) * w + (w - x - 1)
                                            : std::size_t(x) * h + (h - 1 - y);
                want[d] = pixels[std::size_t(y) * w + x];
            }
        TMyCustomBitmap bitmap;
        Fill(bitmap, pf32bit, w, h, pixels);
        bitmap.Rotate(BYTE(code));
        EXPECT_EQ(PixelsOf(bitmap), want) << code;
    }
}

// The plain turn and the SSE turn (where built) each against the index table, on sizes around the
// 4 x 4 blocks and the 128-pixel tiles of the walk; codes past 2 copy.
TEST(Rotate, PlainAndSseTurnsBothMatchTheIndexTable) {
    const std::pair<int, int> sizes[] = {{1, 1},     {3, 5},   {4, 4},     {5, 3},
                                         {7, 9},     {8, 12},  {127, 129}, {128, 128},
                                         {129, 131}, {260, 9}, {9, 260},   {300, 257}};
    for (auto [w, h] : sizes) {
        std::vector<RGBQUAD> pixels(std::size_t(w) * h);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = ARGBToColor(std::uint32_t(i * 2654435761u));
        for (int code : {0, 1, 2, 3}) {
            std::vector<RGBQUAD> want(pixels.size());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const std::size_t d = code == 0   ? std::size_t(w - x - 1) * h + y
                                          : code == 1 ? std::size_t(h - y - 1) * w + (w - x - 1)
                                          : code == 2 ? std::size_t(x) * h + (h - 1 - y)
                                                      : std::size_t(y) * w + x;
                    want[d] = pixels[std::size_t(y) * w + x];
                }
            for (TCodePath path : {TCodePath::Plain, TCodePath::Simd}) {
                std::vector<RGBQUAD> got(pixels.size());
                TurnPixels(pixels.data(), got.data(), w, h, BYTE(code), path);
                EXPECT_TRUE(got == want) << w << "x" << h << " code " << code
                                         << (path == TCodePath::Plain ? " plain" : " SSE");
            }
        }
    }
}

TEST(Rotate, EmptyBitmapStaysEmpty) {
    for (int code : {0, 1, 2}) {
        TMyCustomBitmap bitmap;
        bitmap.SetPixelFormat(pf32bit);
        bitmap.SetSize(0, 3);
        bitmap.Rotate(BYTE(code));
        EXPECT_EQ(std::size_t(bitmap.Width()) * bitmap.Height(), 0u);
        EXPECT_TRUE(PixelsOf(bitmap).empty());
    }
}

// Two pictures turned at once on two threads, as the batch will do, each come out right.
TEST(Rotate, TwoThreadsTurnTheirOwnBitmaps) {
    auto work = [](int w, int h, bool& ok) {
        std::vector<std::uint32_t> pixels(std::size_t(w) * h);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = std::uint32_t(i * 40503u + std::size_t(w));
        ok = true;
        for (int round = 0; round < 20 && ok; ++round) {
            TMyCustomBitmap bitmap;
            Fill(bitmap, round % 2 ? pfDevice : pf32bit, w, h, pixels);
            bitmap.Rotate(0);
            bitmap.Rotate(1);
            bitmap.Rotate(0);
            ok = bitmap.Width() == w && PixelsOf(bitmap) == pixels;
        }
    };
    bool ok1 = false, ok2 = false;
    std::thread t1(work, 301, 97, std::ref(ok1));
    std::thread t2(work, 96, 250, std::ref(ok2));
    t1.join();
    t2.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}
