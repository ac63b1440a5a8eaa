// Quarter and half turns of the pixel bitmap: what each code means, where every pixel lands for
// every size and pixel layout a turn meets (turned once and turned again), and turns on two threads
// at once.
#include "TestBitmaps.h"
#include "TurnPixels.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

struct TPicture {
    int W = 0, H = 0;
    std::vector<std::uint32_t> Pixels; // ARGB words, rows top-down
};

TPicture PictureOf(TMyCustomBitmap& bitmap) {
    return {bitmap.Width(), bitmap.Height(), PixelsOf(bitmap)};
}

// The picture as a turn by `code` must leave it, written from the coordinates of the turned
// picture: code 0 a quarter turn counter-clockwise, 1 a half turn, 2 a quarter turn clockwise,
// any other code no turn.
TPicture Turned(const TPicture& p, int code) {
    if (code < 0 || code > 2)
        return p;
    const bool quarter = code != 1;
    TPicture t{quarter ? p.H : p.W, quarter ? p.W : p.H, {}};
    t.Pixels.resize(p.Pixels.size());
    for (int y = 0; y < t.H; ++y)
        for (int x = 0; x < t.W; ++x) {
            // The source pixel that lands at (x, y).
            const int sx = code == 0 ? p.W - 1 - y : code == 1 ? p.W - 1 - x : y;
            const int sy = code == 0 ? x : code == 1 ? p.H - 1 - y : p.H - 1 - x;
            t.Pixels[std::size_t(y) * std::size_t(t.W) + std::size_t(x)] =
                p.Pixels[std::size_t(sy) * std::size_t(p.W) + std::size_t(sx)];
        }
    return t;
}

void ExpectSame(const TPicture& got, const TPicture& want) {
    EXPECT_EQ(got.W, want.W);
    EXPECT_EQ(got.H, want.H);
    EXPECT_EQ(got.Pixels, want.Pixels);
}

// The layouts a turn meets. A 32-bit section takes the turned pixels straight into its memory; a
// device bitmap goes through the pixel transfers.
struct TLayout {
    const char* Name;
    TPixelFormat Format;
};
const TLayout Layouts[] = {
    {"32-bit section", pf32bit},
    {"device bitmap", pfDevice},
};

void FillAs(TMyCustomBitmap& bitmap, const TLayout& layout, const TPicture& picture) {
    Fill(bitmap, layout.Format, picture.W, picture.H, picture.Pixels);
}

} // namespace

// A B C / D E F, with distinct alpha bytes, in every layout.
TEST(Rotate, EachCodeOnAPictureSmallEnoughToRead) {
    constexpr std::uint32_t A = 0x11AA0001, B = 0x22BB0002, C = 0x33CC0003, D = 0x44DD0004,
                            E = 0x55EE0005, F = 0x66FF0006;
    const TPicture before{3, 2, {A, B, C, D, E, F}};
    const struct {
        int Code;
        TPicture After;
    } cases[] = {
        {0, {2, 3, {C, F, B, E, A, D}}}, // counter-clockwise: the right column on top
        {1, {3, 2, {F, E, D, C, B, A}}},
        {2, {2, 3, {D, A, E, B, F, C}}}, // clockwise: the bottom row on the left
        {3, before},
        {255, before},
    };
    for (const TLayout& layout : Layouts) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << layout.Name << ", code " << c.Code);
            TMyCustomBitmap bitmap;
            FillAs(bitmap, layout, before);
            bitmap.Rotate(BYTE(c.Code));
            ExpectSame(PictureOf(bitmap), c.After);
            EXPECT_EQ(bitmap.PixelFormat(), layout.Format);
        }
    }
}

// Sizes of one pixel, one row or column, odd and uneven sides, squares (which keep their bitmap)
// and sides that do not fill the blocks and tiles of the memory walk evenly; each turned once and
// then again, so that a turn of an already turned bitmap counts too.
TEST(Rotate, EverySizeAndLayoutTurnsLikeTheDefinition) {
    const std::pair<int, int> sizes[] = {{1, 1},    {1, 5},    {5, 1},   {2, 2},   {3, 2},
                                         {4, 4},    {5, 3},    {7, 9},   {64, 64}, {67, 130},
                                         {130, 67}, {70, 131}, {1, 200}, {200, 1}, {0, 3}};
    for (const TLayout& layout : Layouts) {
        for (auto [w, h] : sizes) {
            const TPicture source{w, h, DistinctPixels(w, h)};
            for (int code : {0, 1, 2, 3}) {
                SCOPED_TRACE(testing::Message()
                             << layout.Name << ", " << w << "x" << h << ", code " << code);
                const TPicture want = Turned(source, code);
                TMyCustomBitmap bitmap;
                FillAs(bitmap, layout, source);
                const HBITMAP before = bitmap.Handle();
                bitmap.Rotate(BYTE(code));
                ExpectSame(PictureOf(bitmap), want);
                EXPECT_EQ(bitmap.PixelFormat(), layout.Format);
                if (w == h) {
                    EXPECT_EQ(bitmap.Handle(), before) << "a square keeps its bitmap";
                }
                bitmap.Rotate(BYTE(code));
                ExpectSame(PictureOf(bitmap), Turned(want, code));
            }
        }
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

// Two pictures turned at once on two threads, as the batch does, each come out right.
TEST(Rotate, TwoThreadsTurnTheirOwnBitmaps) {
    auto work = [](int w, int h, bool& ok) {
        const std::vector<std::uint32_t> pixels = DistinctPixels(w, h);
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
