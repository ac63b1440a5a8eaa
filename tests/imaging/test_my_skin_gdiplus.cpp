// The image object on real files: fitting, full and fitted bitmaps, lazy and reduced decoding,
// the corpus, orientation, bitmaps back into images, and saving that never destroys a file.
#include "Loaders.h"
#include "MySkinGDIPlus.h"
#include "Resample.h"
#include "TestBitmaps.h"
#include "TestPictures.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

namespace {

// Exercises TMySkinGDIPlusImage all the way from a file or bitmap to a GDI handle and back to
// disk. A test typically saves a generated picture into its own Sandbox folder, opens it with
// CreateFromFile, takes a full or fitted HBITMAP and compares the pixels PictureOf reads back with
// the source. The handles returned belong to the caller, so Owned wraps them. Saved files are
// checked through MagickDecode, so that a fault shared by the tested encoder and decoder cannot
// hide itself. The constants are the encoder indices SaveToFile takes; the order 0 to 4 must stay
// in step with the formats it writes.
constexpr std::uint8_t EncoderBmp = 0, EncoderPng = 1, EncoderGif = 2, EncoderJpeg = 3,
                       EncoderTiff = 4;

// A null handle, or one GetObject cannot describe, gives QSize(), which is -1 x -1. It counts as
// empty and never equals a real size, so a failed conversion shows up as a size mismatch.
QSize SizeOf(HBITMAP bitmap) {
    BITMAP described{};
    return bitmap && GetObject(bitmap, sizeof described, &described)
               ? QSize(described.bmWidth, described.bmHeight)
               : QSize();
}

// The pixels of a GDI bitmap as a QImage (ARGB32 straight: the fourth byte is alpha).
QImage PictureOf(HBITMAP bitmap) {
    const QSize size = SizeOf(bitmap);
    // A failed conversion becomes a null QImage here, before ReadBits32 is asked for zero pixels.
    if (size.isEmpty())
        return {};
    const std::vector<std::uint32_t> words = ReadBits32(bitmap, size.width(), size.height());
    QImage img(size, QImage::Format_ARGB32);
    // One copy is enough because ARGB32 rows are width * 4 bytes with no padding, the same layout
    // as the packed words.
    std::memcpy(img.bits(), words.data(), words.size() * 4);
    return img;
}

// A bitmap handle that is deleted at the end of the scope.
struct Owned {
    TGdiBitmapHandle H;
    explicit Owned(HBITMAP h) : H(h) {}
    HBITMAP get() const { return H.get(); }
};

// A temporary folder for one test, deleted with its contents when the object goes out of scope.
// Images and handles made from its files may outlive a step, but paths are good only while the
// Sandbox lives.
struct Sandbox {
    QTemporaryDir Dir;
    QString Path(const QString& name) const { return Dir.filePath(name); }
    // Writes the picture with the code under test, CreateFromBitmap and then SaveToFile, so tests
    // that start from Put also depend on saving. The encoder index decides the format; the name is
    // only a name.
    QString Put(const QString& name, const QImage& image, std::uint8_t encoder) {
        TMyCustomBitmap bitmap;
        Fill(bitmap, image);
        auto holder = TMySkinGDIPlusImage::CreateFromBitmap(bitmap);
        const QString path = Path(name);
        // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and
        // cannot stand in a function that returns one.
        EXPECT_TRUE(holder->SaveToFile(path, encoder));
        return path;
    }
    QStringList Entries() const { return FolderEntries(Dir.path()); }
};

// ---- FitSize and the sizes of fitted bitmaps ----

TEST(FitSize, FitsTheLongerSideToTheSmallerRequestedSide) {
    struct Case {
        int SrcW, SrcH, W, H, WantW, WantH;
    };
    // The smaller requested side becomes the longer side of the result, and the other side follows
    // by ratio, rounded down: 1920 x 1080 into 800 x 600 gives 600 wide and 1080 * 600 / 1920 =
    // 337.5, so 337. A zero on either the source or the requested side yields the source size
    // unchanged.
    const Case cases[] = {
        {4000, 3000, 800, 600, 600, 450},   {3000, 4000, 800, 600, 450, 600},
        {1000, 1000, 800, 600, 600, 600},   {3000, 2000, 800, 600, 600, 400},
        {1024, 768, 800, 600, 600, 450},    {1920, 1080, 800, 600, 600, 337},
        {2560, 1600, 800, 600, 600, 375},   {400, 300, 800, 600, 600, 450}, // enlarging
        {4000, 3000, 0, 600, 4000, 3000},   {4000, 3000, 800, 0, 4000, 3000},
        {0, 3000, 800, 600, 0, 3000},       {4000, 0, 800, 600, 4000, 0},
        {1, 1, 30000, 30000, 30000, 30000},
    };
    for (const Case& c : cases) {
        // FitSize takes the requested size in w and h and overwrites them with the fitted one, so
        // each case works on copies.
        int w = c.W, h = c.H;
        TMySkinGDIPlusImage::FitSize(w, h, c.SrcW, c.SrcH);
        EXPECT_EQ(QSize(w, h), QSize(c.WantW, c.WantH))
            << c.SrcW << "x" << c.SrcH << " into " << c.W << "x" << c.H;
    }
}

TEST(StretchToHBitmap, SizesFollowKeepAspectAndMissingImagesGiveNothing) {
    Sandbox box;
    const QString path = box.Put("p.png", PhotoLike(400, 300), EncoderPng);
    auto image = TMySkinGDIPlusImage::CreateFromFile(path);
    ASSERT_TRUE(image->HasImage());
    EXPECT_EQ(image->Width(), 400);
    EXPECT_EQ(image->Height(), 300);
    struct Case {
        int W, H;
        bool Keep;
        QSize Want;
    };
    // With the ratio kept, 400 x 300 into 200 x 200 gives 200 x 150, and a zero side means full
    // size. Without it the requested size is used exactly, even when that distorts the picture, as
    // 50 x 70 does.
    for (const Case& c : {Case{200, 200, true, {200, 150}}, Case{0, 100, true, {400, 300}},
                          Case{100, 0, true, {400, 300}}, Case{50, 70, false, {50, 70}},
                          Case{800, 600, true, {600, 450}}}) {
        Owned b(image->StretchToHBitmap(c.W, c.H, c.Keep));
        EXPECT_EQ(SizeOf(b.get()), c.Want) << c.W << "x" << c.H << " keep " << c.Keep;
    }
    Owned full(image->GetHBitmap());
    EXPECT_EQ(SizeOf(full.get()), QSize(400, 300));

    // CreateFromFile returns an object even for a file that is not there, so callers have to test
    // HasImage; the sizes are then 0 and both conversions return null.
    auto missing = TMySkinGDIPlusImage::CreateFromFile(box.Path("missing.png"));
    EXPECT_FALSE(missing->HasImage());
    EXPECT_EQ(missing->Width(), 0);
    EXPECT_EQ(missing->GetHBitmap(), nullptr);
    EXPECT_EQ(missing->StretchToHBitmap(100, 100, true), nullptr);
}

TEST(StretchToHBitmap, AFittedJpegIsDecodedAtReducedSizeAndLooksLikeTheFullDecode) {
    Sandbox box;
    // Large enough for a reduced decode to matter: the fit is 600 x 400, and one eighth of 6000 x
    // 4000, 750 x 500, still covers it.
    const QString path = box.Put("big.jpg", PhotoLike(6000, 4000, 7), EncoderJpeg);
    auto lazy = TMySkinGDIPlusImage::CreateFromFile(path);
    ASSERT_TRUE(lazy->HasImage());
    Owned fitted(lazy->StretchToHBitmap(800, 600, true));
    ASSERT_EQ(SizeOf(fitted.get()), QSize(600, 400));

    // The reference: decode everything first, then the same fit.
    auto eager = TMySkinGDIPlusImage::CreateFromFile(path);
    // Asking for Pixels before the fit forces the full decode, so this object shrinks from 6000 x
    // 4000. A new object is needed because the first one has already been used for the fitted
    // path.
    ASSERT_EQ(eager->Pixels().size(), QSize(6000, 4000)); // decodes fully
    Owned reference(eager->StretchToHBitmap(800, 600, true));
    // The two routes filter differently, so closeness is asked for rather than equal pixels.
    EXPECT_GT(Psnr(PictureOf(fitted.get()), PictureOf(reference.get())), 38.0);
}

TEST(StretchToHBitmap, ShrinkingTenTimesDoesNotAlias) {
    // One-pixel black and white lines: a sampling filter shows stripes, an averaging one grey.
    QImage lines(1000, 1000, QImage::Format_RGB32);
    for (int y = 0; y < 1000; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(lines.scanLine(y));
        // Neighbours differ along both axes, so a 10 x 10 block holds 50 black and 50 white pixels
        // and averages 127.5. Picking single source pixels would give 0 or 255 instead.
        for (int x = 0; x < 1000; ++x)
            row[x] = (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
    }
    Sandbox box;
    auto image = TMySkinGDIPlusImage::CreateFromFile(box.Put("lines.png", lines, EncoderPng));
    Owned small(image->StretchToHBitmap(100, 100, true));
    const QImage out = PictureOf(small.get());
    ASSERT_EQ(out.size(), QSize(100, 100));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const QRgb p = out.pixel(x, y);
            // The tolerance of 4 leaves room for rounding and filter weights, yet is far too
            // narrow for a sampled black or white pixel.
            ASSERT_NEAR(qGreen(p), 128, 4) << x << "," << y;
            ASSERT_EQ(qAlpha(p), 255);
        }
}

TEST(ShrinkLanczos, FlatStaysFlatAndTransparentPixelsLendNoColour) {
    QImage flat(97, 61, QImage::Format_RGB32);
    flat.fill(0xFF336699u);
    QImage mixed(97, 61, QImage::Format_ARGB32);
    // Every other column is fully transparent but still carries red in its colour bytes. A filter
    // that averages colours without weighting them by alpha would let that red into the visible
    // blue.
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 97; ++x)
            mixed.setPixel(x, y, x % 2 ? 0x00FF0000u : 0xFF0000FFu); // clear red, opaque blue
    // The targets cover a strong shrink, a shrink by a single pixel, the smallest possible output,
    // and 97 x 5, where the width stays and only the height shrinks.
    for (const QSize target : {QSize(10, 7), QSize(96, 60), QSize(1, 1), QSize(97, 5)}) {
        const QImage a = ShrinkLanczos(flat, target);
        ASSERT_EQ(a.size(), target);
        // Exact equality holds only if the filter weights sum to one at the borders as well, where
        // part of the kernel falls outside the picture.
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                ASSERT_EQ(a.pixel(x, y), 0xFF336699u) << x << "," << y;
        const QImage b = ShrinkLanczos(mixed, target);
        ASSERT_EQ(b.format(), QImage::Format_ARGB32);
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                // Colour is checked only where it can be seen; at an alpha of 16 or less rounding
                // can shift it noticeably without any visible effect.
                if (qAlpha(b.pixel(x, y)) > 16) {
                    ASSERT_LE(qRed(b.pixel(x, y)), 8) << x << "," << y;
                }
            }
    }
    // One side larger than the source, 98 against 97, is enough for a null result, even though the
    // height would shrink.
    EXPECT_TRUE(ShrinkLanczos(flat, QSize(98, 10)).isNull()); // not a shrink
}

TEST(StretchToHBitmap, AFileThatCannotBeDecodedGivesNoBitmap) {
    // The header is fine, the data is cut off: only the draw finds out.
    Sandbox box;
    const QString good = box.Put("cut.bmp", PhotoLike(300, 200), EncoderBmp);
    QByteArray bytes = ReadFile(good);
    // Half the file keeps the whole header, so the stated 300 x 200 remains readable while the
    // later rows are missing.
    bytes.truncate(bytes.size() / 2);
    ASSERT_TRUE(WriteFile(good, bytes));
    auto image = TMySkinGDIPlusImage::CreateFromFile(good);
    // A failed decode has to give null, not a partly filled bitmap, and the full-size call after
    // it must fail the same way on the same object.
    EXPECT_EQ(image->StretchToHBitmap(100, 100, true), nullptr);
    EXPECT_EQ(image->GetHBitmap(), nullptr);
}

// ---- Full-size bitmaps and bitmaps back into images ----

TEST(GetHBitmap, KeepsEachPixelsAlphaAndOpaquePicturesStayOpaque) {
    Sandbox box;
    const QImage translucent = AlphaRamp(256, 20);
    auto image = TMySkinGDIPlusImage::CreateFromFile(box.Put("a.png", translucent, EncoderPng));
    Owned bitmap(image->GetHBitmap());
    // Zero difference includes the colour of partly transparent pixels, so going through
    // premultiplied values, which rounds them, would fail here.
    EXPECT_EQ(MaxDifference(PictureOf(bitmap.get()), translucent), 0);

    auto opaque = TMySkinGDIPlusImage::CreateFromFile(box.Put("o.jpg", PhotoLike(64, 48), 3));
    Owned o(opaque->GetHBitmap());
    // JPEG carries no alpha, so the fourth byte has to be filled with 255; left at 0 the bitmap
    // would count as fully transparent wherever alpha is used.
    const QImage pixels = PictureOf(o.get());
    ASSERT_EQ(pixels.size(), QSize(64, 48));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(qAlpha(pixels.pixel(x, y)), 255);
}

TEST(GetHBitmap, AFileHandsItsPixelsOverAndDecodesAgain) {
    Sandbox box;
    const QImage translucent = AlphaRamp(64, 9);
    auto image = TMySkinGDIPlusImage::CreateFromFile(box.Put("h.png", translucent, EncoderPng));
    Owned first(image->GetHBitmap());
    Owned second(image->GetHBitmap()); // decoded again after the first took the pixels
    EXPECT_EQ(MaxDifference(PictureOf(first.get()), translucent), 0);
    EXPECT_EQ(MaxDifference(PictureOf(second.get()), translucent), 0);
}

TEST(CreateFromBitmap, A32BitBitmapSavesEveryPixelWithItsAlpha) {
    const QImage source = AlphaRamp(256, 33);
    TMyCustomBitmap bitmap;
    Fill(bitmap, source);

    auto image = TMySkinGDIPlusImage::CreateFromBitmap(bitmap);
    ASSERT_TRUE(image->HasImage());
    EXPECT_EQ(image->Width(), 256);
    Sandbox box;
    for (std::uint8_t encoder : {EncoderPng, EncoderBmp, EncoderTiff}) {
        // The path has no extension, so the format written can come only from the encoder index.
        // One image object serves all three saves, which means saving must not use up its pixels.
        const QString path = box.Path(QString("out%1").arg(encoder));
        ASSERT_TRUE(image->SaveToFile(path, encoder));
        EXPECT_EQ(MaxDifference(MagickDecode(path), source), 0) << int(encoder);
    }
}

TEST(CreateFromBitmap, TakingASectionGivesTheSamePictureAndEmptiesOnlyThatBitmap) {
    const QImage source = AlphaRamp(40, 7);
    TMyCustomBitmap section;
    Fill(section, source);
    // The taking variant moves the section's memory into the image where CreateFromBitmap leaves
    // the bitmap alone. The source ends up 0 x 0, and a caller must not expect its pixels
    // afterwards.
    auto taken = TMySkinGDIPlusImage::CreateFromBitmapTaking(section);
    EXPECT_EQ(section.Width(), 0);
    EXPECT_EQ(section.Height(), 0);
    ASSERT_TRUE(taken->HasImage());
    Sandbox box;
    // Saving after the section was emptied shows that the image holds the pixels itself.
    ASSERT_TRUE(taken->SaveToFile(box.Path("t.png"), EncoderPng));
    EXPECT_EQ(MaxDifference(MagickDecode(box.Path("t.png")), source), 0);

    // A device bitmap is copied and keeps its pixels.
    TMyCustomBitmap other;
    Fill(other, pfDevice, 3, 2, DistinctPixels(3, 2));
    auto copied = TMySkinGDIPlusImage::CreateFromBitmapTaking(other);
    ASSERT_TRUE(copied->HasImage());
    EXPECT_EQ(other.Width(), 3);
    EXPECT_EQ(PixelsOf(other), DistinctPixels(3, 2));
}

TEST(CreateFromBitmap, ADeviceBitmapGoesThroughTheHandleAndIsOpaque) {
    TMyCustomBitmap bitmap;
    Fill(bitmap, pfDevice, 7, 5, DistinctPixels(7, 5));
    auto image = TMySkinGDIPlusImage::CreateFromBitmap(bitmap);
    ASSERT_TRUE(image->HasImage());
    Owned b(image->GetHBitmap());
    const QImage pixels = PictureOf(b.get());
    ASSERT_EQ(pixels.size(), QSize(7, 5));
    // The pixel in column 3 of row 2 is word 2 * 7 + 3 = 17 of the pattern. Opaque is applied to
    // the expected value because the image ignores the fourth byte of a device bitmap.
    EXPECT_EQ(pixels.pixel(3, 2), Opaque(DistinctPixels(7, 5)[2 * 7 + 3]));
    // A null handle still gives an object, one without an image.
    EXPECT_EQ(TMySkinGDIPlusImage::CreateFromHBitmap(nullptr, nullptr)->HasImage(), false);
}

// ---- Decoding real files ----

TEST(Corpus, DecodeOkFilesDecodeAtTheirSizeAndBrokenFilesFailCleanly) {
    const auto rows = CorpusFiles();
    // Guards against an empty or wrongly located corpus, with which the loop below would pass
    // without checking anything.
    ASSERT_GT(rows.size(), 400u);
    for (const TCorpusFile& r : rows) {
        auto image = TMySkinGDIPlusImage::CreateFromFile(r.Path);
        Owned full(image->GetHBitmap());
        // Runs on the object whose pixels GetHBitmap has just handed over, so the fitted bitmap
        // needs a decode of its own, and broken files are tried along both routes.
        Owned fitted(image->StretchToHBitmap(64, 64, true));
        if (r.Expected == "decode-ok") {
            EXPECT_EQ(SizeOf(full.get()), r.Shown) << r.Path.toStdString();
            EXPECT_TRUE(fitted.get()) << r.Path.toStdString();
        } else if (r.Expected == "must-fail") {
            EXPECT_FALSE(full.get()) << r.Path.toStdString();
            EXPECT_FALSE(fitted.get()) << r.Path.toStdString();
        } else if (full.get()) {
            EXPECT_FALSE(SizeOf(full.get()).isEmpty()) << r.Path.toStdString();
        }
    }
}

TEST(Corpus, JpegsTheDirectDecoderTakesMatchTheGeneralReader) {
    int taken = 0;
    for (const TCorpusFile& r : CorpusFiles()) {
        if (!r.Path.endsWith(".jpg", Qt::CaseInsensitive) || r.Expected != "decode-ok")
            continue;
        const QByteArray bytes = ReadFile(r.Path);
        ASSERT_FALSE(bytes.isEmpty()) << r.Path.toStdString();
        QImageReader reader(r.Path);
        // The general reader applies the EXIF orientation itself, so the same transformation is
        // passed to JpegLoad below; otherwise turned files would differ in every comparison.
        reader.setAutoTransform(true);
        const QImage general = reader.read().convertToFormat(QImage::Format_RGB32);
        QImage direct;
        if (JpegLoad(bytes, {QSize(), reader.transformation()}, direct) != TLoadResult::Loaded)
            continue; // 12-bit, broken data and the like stay with the general reader
        ++taken;
        EXPECT_EQ(direct.format(), QImage::Format_RGB32);
        // CMYK goes through a colour profile in the loader; the general reader only inverts it.
        if (!r.Path.contains("cmyk")) {
            EXPECT_EQ(MaxDifference(direct, general), 0) << r.Path.toStdString();
        }

        // At reduced size: the smallest M/8 that still covers the target.
        const QSize target(std::max(1, general.width() / 5), std::max(1, general.height() / 5));
        QImage reduced;
        // A target of one fifth needs 2/8, since 1/8 is too small. For a width of 100 the target
        // is 20, 1/8 gives 13 and 2/8 gives 25, which is the upper bound (100 * 2 + 7) / 8 = 25.
        // Turned pictures are left out because this call passes no transformation.
        if (general.width() >= 16 && JpegLoad(bytes, {target}, reduced) == TLoadResult::Loaded &&
            reader.transformation() == QImageIOHandler::TransformationNone) {
            EXPECT_GE(reduced.width(), target.width()) << r.Path.toStdString();
            EXPECT_GE(reduced.height(), target.height()) << r.Path.toStdString();
            EXPECT_LE(reduced.width(), (general.width() * 2 + 7) / 8) << r.Path.toStdString();
        }
    }
    // Files the direct decoder declines are skipped above, so without this count a decoder that
    // declined everything would pass.
    EXPECT_GT(taken, 20);
    // Data cut short is left to the general reader, which shows what arrived.
    const QByteArray whole = ReadFile(QUARVEL_CORPUS_DIR "/jpeg/libjpeg-turbo/testorig.jpg");
    ASSERT_FALSE(whole.isEmpty());
    QImage untouched;
    // NotMine tells the caller to try the general reader, and the output image must stay null so
    // that no half-decoded picture is mistaken for a result.
    EXPECT_EQ(JpegLoad(whole.left(3000), {}, untouched), TLoadResult::NotMine);
    EXPECT_TRUE(untouched.isNull());
}

TEST(Corpus, ExifOrientationShowsEveryVariantTheSameWay) {
    const QString dir = QUARVEL_CORPUS_DIR "/jpeg/exif-orientation-examples/";
    for (const char* kind : {"Landscape", "Portrait"}) {
        auto upright = TMySkinGDIPlusImage::CreateFromFile(dir + kind + "_1.jpg");
        Owned reference(upright->GetHBitmap());
        const QImage want = PictureOf(reference.get());
        ASSERT_FALSE(want.isNull());
        // Variant 1 is the upright reference; 2 to 8 are the remaining EXIF orientation values.
        // Each is a separate JPEG with its own compression losses, hence a PSNR floor instead of
        // equality.
        for (int o = 2; o <= 8; ++o) {
            auto turned =
                TMySkinGDIPlusImage::CreateFromFile(dir + kind + "_" + QString::number(o) + ".jpg");
            Owned b(turned->GetHBitmap());
            EXPECT_GT(Psnr(PictureOf(b.get()), want), 25.0) << kind << " " << o;
            // The reduced decode turns the same way.
            Owned small(turned->StretchToHBitmap(300, 300, true));
            Owned smallWant(upright->StretchToHBitmap(300, 300, true));
            EXPECT_GT(Psnr(PictureOf(small.get()), PictureOf(smallWant.get())), 25.0)
                << kind << " " << o;
        }
    }
}

TEST(Decoding, AnAbsurdHeaderIsRefusedWhenTheFileIsOpened) {
    // A BMP header claiming 50000 x 50000 pixels (10 GB) over a few bytes of data.
    QByteArray bmp(54 + 16, '\0');
    // Stores a value with the lowest byte first, as BMP requires: 50000 is 0xC350 and becomes 50
    // C3 00 00.
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The fields are filled consistently: file size 70, pixel data at 54, a 40-byte info header,
    // one plane and 32 bits per pixel. Only the dimensions are absurd, so they are what gets the
    // file refused.
    put32(2, std::uint32_t(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 50000);
    put32(22, 50000);
    bmp[26] = 1;
    bmp[28] = 32;
    Sandbox box;
    const QString path = box.Path("huge.bmp");
    ASSERT_TRUE(WriteFile(path, bmp));
    auto image = TMySkinGDIPlusImage::CreateFromFile(path);
    // Unlike the cut-off BMP, which fails at the draw, this file must be turned down on opening,
    // before memory for its pixels is requested.
    EXPECT_FALSE(image->HasImage());
    EXPECT_EQ(image->GetHBitmap(), nullptr);
}

// ---- Saving ----

TEST(SaveToFile, FailuresLeaveTheTargetAndTheFolderAsTheyWere) {
    Sandbox box;
    const QString target = box.Path("keep.png");
    ASSERT_TRUE(WriteFile(target, "precious"));
    // No image.
    auto empty = TMySkinGDIPlusImage::CreateFromFile(box.Path("missing.jpg"));
    EXPECT_FALSE(empty->SaveToFile(target, EncoderPng));
    // An index outside the table.
    auto image = TMySkinGDIPlusImage::CreateFromFile(box.Put("src.png", PhotoLike(20, 10), 1));
    EXPECT_FALSE(image->SaveToFile(target, 6));
    // A folder in the way, and a folder that cannot exist (its parent is a file).
    ASSERT_TRUE(QDir(box.Dir.path()).mkdir("folder.png"));
    EXPECT_FALSE(image->SaveToFile(box.Path("folder.png"), EncoderPng));
    EXPECT_FALSE(image->SaveToFile(target + "/inside.png", EncoderPng));
    // Too large for the format: the encoder refuses.
    TMyCustomBitmap wide;
    wide.SetPixelFormat(pf32bit);
    // GIF stores each side in 16 bits, at most 65535, so 70000 cannot be written. The refusal
    // comes from the encoder, after saving has begun, when the existing target is most at risk.
    wide.SetSize(70000, 1);
    auto tooWide = TMySkinGDIPlusImage::CreateFromBitmap(wide);
    EXPECT_FALSE(tooWide->SaveToFile(target, EncoderGif));

    EXPECT_EQ(ReadFile(target), QByteArray("precious"));
    // Exactly the folder, the target and the source remain; a temporary file left behind by any
    // failed save would appear as an extra entry.
    EXPECT_EQ(box.Entries(), QStringList({"folder.png", "keep.png", "src.png"}));
}

TEST(SaveToFile, AReadOnlyTargetIsNotReplaced) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write a read-only file; the folder-in-the-way cases cover it";
    Sandbox box;
    const QString target = box.Path("ro.png");
    ASSERT_TRUE(WriteFile(target, "precious"));
    // The folder stays writable, and renaming over a file needs only that, so a save that merely
    // renamed its result into place would succeed here. The target's own mode has to be respected
    // separately.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
    auto image = TMySkinGDIPlusImage::CreateFromFile(box.Put("src.png", PhotoLike(20, 10), 1));
    EXPECT_FALSE(image->SaveToFile(target, EncoderPng));
    EXPECT_EQ(ReadFile(target), QByteArray("precious"));
}

TEST(SaveToFile, ReplacesTheTargetKeepingItsPermissionsAndWorksOnTheLoadedFileItself) {
    Sandbox box;
    const QString path = box.Put("self.jpg", PhotoLike(120, 80), EncoderJpeg);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    auto image = TMySkinGDIPlusImage::CreateFromFile(path);
    Owned before(image->GetHBitmap());
    // The path is source and target at once, and GetHBitmap has already taken the decoded pixels,
    // so everything needed from the old file must be read before it is replaced.
    ASSERT_TRUE(image->SaveToFile(path, EncoderPng)); // a PNG under the JPEG's name
    EXPECT_EQ(MagickFormat(path, "%m"), "PNG");
    EXPECT_EQ(MaxDifference(MagickDecode(path), PictureOf(before.get())), 0);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // A newly created file would get its mode from the umask; 0640 survives only if the save
    // carries it over from the file it replaces.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(box.Entries(), QStringList({"self.jpg"}));
}

TEST(SaveToFile, ThroughASymbolicLinkTheLinkedFileIsReplaced) {
    Sandbox box;
    const QString real = box.Put("real.png", PhotoLike(10, 10), EncoderPng);
    const QString link = box.Path("link.png");
    ASSERT_TRUE(QFile::link(real, link));
    auto image = TMySkinGDIPlusImage::CreateFromFile(box.Put("other.png", AlphaRamp(30, 3), 1));
    ASSERT_TRUE(image->SaveToFile(link, EncoderPng));
    // Renaming onto the link's own path would turn it into a regular file and leave real.png
    // stale, so the save has to resolve the link first.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(MaxDifference(MagickDecode(real), AlphaRamp(30, 3)), 0);
}

TEST(SaveToFile, EachEncoderIndexWritesItsFormat) {
    Sandbox box;
    auto image = TMySkinGDIPlusImage::CreateFromFile(box.Put("s.png", PhotoLike(30, 20), 1));
    const char* formats[] = {"BMP", "PNG", "GIF", "JPEG", "TIFF"};
    for (std::uint8_t i = 0; i < 5; ++i) {
        const QString path = box.Path(QString("out%1").arg(i));
        ASSERT_TRUE(image->SaveToFile(path, i));
        // Start and end are checked separately, so a format name with a version suffix, such as
        // BMP3, passes as well.
        EXPECT_TRUE(MagickFormat(path, "%m %w %h").startsWith(formats[i])) << formats[i];
        EXPECT_TRUE(MagickFormat(path, "%m %w %h").endsWith(" 30 20")) << formats[i];
    }
}

// ---- Encoder lookup and attributes ----

TEST(Encoders, LookupIgnoresCaseAndUnknownTypesGiveNone) {
    const TOutputFormat* jpeg = FindEncoderClsid("image/jpeg");
    ASSERT_TRUE(jpeg);
    EXPECT_STREQ(jpeg->Extension, ".jpg");
    // FindEncoderClsid returns a pointer to a shared table entry, so equal pointers mean the same
    // format.
    EXPECT_EQ(FindEncoderClsid("IMAGE/JPEG"), jpeg);
    EXPECT_NE(FindEncoderClsid("image/png"), jpeg);
    EXPECT_EQ(FindEncoderClsid("image/heic"), nullptr);
    // A mere prefix of a known type must not match.
    EXPECT_EQ(FindEncoderClsid("image/jpe"), nullptr);
    // Ties the two lookups together: an index has to lead to the same entry as the MIME type at
    // that position, and the first index past the end gives null.
    for (std::uint8_t i = 0; i < EncoderMimeTypes.size(); ++i)
        EXPECT_EQ(EncoderFormat(i), FindEncoderClsid(QString::fromUtf16(EncoderMimeTypes[i])));
    EXPECT_EQ(EncoderFormat(std::uint8_t(EncoderMimeTypes.size())), nullptr);
}

TEST(Attributes, OpacityIsClamped) {
    TMySkinGDIPlusImageAttributes attributes;
    EXPECT_EQ(attributes.Opacity(), 1.0f);
    // Values outside 0 to 1 move to the nearer limit, -3 to 0 and 7 to 1, while 0.25 is kept as
    // given.
    for (auto [given, kept] : {std::pair{0.25f, 0.25f}, {-3.0f, 0.0f}, {7.0f, 1.0f}}) {
        attributes.SetOpacity(given);
        EXPECT_EQ(attributes.Opacity(), kept);
    }
}

// ---- Two conversions at once ----

TEST(Threads, TwoImagesConvertedAtOnceGiveWhatOneAtATimeGives) {
    Sandbox box;
    const QString a = box.Put("a.jpg", PhotoLike(1500, 1000, 3), EncoderJpeg);
    const QString b = box.Put("b.png", AlphaRamp(700, 500), EncoderPng);
    // One full conversion, three times over: load, fit, pass through a TMyCustomBitmap, save. The
    // fits are 480 x 320 for the JPEG and, rounded down, 480 x 342 for the PNG.
    auto convert = [&](const QString& from, const QString& to, std::uint8_t encoder) {
        for (int round = 0; round < 3; ++round) {
            auto image = TMySkinGDIPlusImage::CreateFromFile(from);
            TMyCustomBitmap bitmap;
            bitmap.SetHandle(image->StretchToHBitmap(640, 480, true));
            bitmap.SetPixelFormat(pf32bit);
            // The image goes away before the bitmap is used, so the bitmap must not depend on it
            // for its pixels.
            image.reset();
            bitmap.Rotate(0);
            auto out = TMySkinGDIPlusImage::CreateFromBitmap(bitmap);
            out->SaveToFile(to + QString::number(round), encoder);
        }
    };
    convert(a, box.Path("seq-a"), EncoderGif);
    convert(b, box.Path("seq-b"), EncoderTiff);
    std::thread t1(convert, a, box.Path("par-a"), EncoderGif);
    std::thread t2(convert, b, box.Path("par-b"), EncoderTiff);
    // Both threads must be joined before their files are read and before the Sandbox deletes the
    // folder; destroying a thread that is still joinable ends the process.
    t1.join();
    t2.join();
    for (int round = 0; round < 3; ++round) {
        const QString n = QString::number(round);
        // Every parallel round is held against the first sequential one byte for byte, so the
        // encoders must write identical output for identical input, and state shared between
        // threads would show as a difference.
        EXPECT_EQ(ReadFile(box.Path("par-a" + n)), ReadFile(box.Path("seq-a0")));
        EXPECT_EQ(ReadFile(box.Path("par-b" + n)), ReadFile(box.Path("seq-b0")));
        EXPECT_FALSE(ReadFile(box.Path("par-b" + n)).isEmpty());
    }
}

} // namespace
