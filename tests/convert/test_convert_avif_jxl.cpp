// Conversions into AVIF and JPEG XL: a JPEG repacked into JPEG XL without loss (djxl gives the
// source back byte for byte), and only when the output's pixels are the source's own; the size
// target of the lossy formats, refused for the others; the smaller original kept.
#include "ConvertImage.h"
#include "Load.h"
#include "SizeTarget.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestPictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <latch>
#include <memory>

namespace {

constexpr int JpgIndex = 1;
constexpr int PngIndex = 2;
constexpr int WebpIndex = 5;
constexpr int AvifIndex = 6;
constexpr int JxlIndex = 7;

class ConvertAvifJxl : public TTempFolderTest {
protected:
    TConvertOptions Into(int format) {
        TConvertOptions options;
        options.FormatIndex = format;
        options.SaveToDir = true;
        options.OutputDir = P("out/");
        EXPECT_TRUE(QDir().mkpath(options.OutputDir));
        return options;
    }
    // The JPEG that djxl rebuilds from a JPEG XL file; empty when it rebuilds none.
    QByteArray Rebuilt(const QString& jxl) {
        const QString back = P("back.jpg");
        QFile::remove(back);
        const std::string command = "djxl " + Quoted(jxl) + " " + Quoted(back) + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return {};
        return ReadFile(back);
    }
};

// A repacked file holds the data to rebuild the JPEG ("jbrd").
bool IsRepacked(const QByteArray& jxl) {
    return jxl.contains("jbrd");
}

TEST_F(ConvertAvifJxl, JpegsOfTheCorpusAreRepackedWithoutLoss) {
    int repacked = 0;
    for (const TCorpusFile& file : CorpusFiles()) {
        if (!file.Path.contains(QLatin1String("/jpeg/")) || file.Expected != "decode-ok")
            continue;
        SCOPED_TRACE(file.Path.toStdString());
        const TConvertOutcome outcome = ConvertOneImage(file.Path, Into(JxlIndex));
        ASSERT_EQ(outcome.Result, TConvertResult::Converted);
        const QByteArray jxl = ReadFile(outcome.OutputPath);
        const QByteArray source = ReadFile(file.Path);
        // Repacked or, where libjxl does not take the JPEG, encoded from the pixels: either way the
        // picture shows as the source does.
        EXPECT_EQ(DecodeEncoded(jxl).size(), DecodeEncoded(source).size());
        if (IsRepacked(jxl)) {
            ++repacked;
            EXPECT_TRUE(Rebuilt(outcome.OutputPath) == source);
        } else {
            std::fprintf(stderr, "encoded from the pixels: %s\n", qPrintable(file.Path));
        }
        ASSERT_TRUE(QFile::remove(outcome.OutputPath));
    }
    EXPECT_GT(repacked, 0);
}

TEST_F(ConvertAvifJxl, OnlyUnchangedPixelsAreRepacked) {
    const QString source = QStringLiteral(QUARVEL_CORPUS_DIR "/jpeg/libjpeg-turbo/testorig.jpg");
    const struct {
        const char* Name;
        std::function<void(TConvertOptions&)> Change;
        bool Repacked;
    } cases[] = {
        {"nothing changed", [](TConvertOptions&) {}, true},
        {"fitted",
         [](TConvertOptions& o) {
             o.Resize = true, o.XText = QStringLiteral("40"), o.YText = QStringLiteral("40");
         },
         false},
        {"turned", [](TConvertOptions& o) { o.RotationIndex = 1; }, false},
        {"metadata stripped", [](TConvertOptions& o) { o.StripMetadata = true; }, false},
        {"repacking off", [](TConvertOptions& o) { o.Encoder.JxlLosslessJpeg = false; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TConvertOptions options = Into(JxlIndex);
        c.Change(options);
        const TConvertOutcome outcome = ConvertOneImage(source, options);
        ASSERT_EQ(outcome.Result, TConvertResult::Converted);
        EXPECT_EQ(IsRepacked(ReadFile(outcome.OutputPath)), c.Repacked);
        ASSERT_TRUE(QFile::remove(outcome.OutputPath));
    }
}

TEST_F(ConvertAvifJxl, SizeTargetFindsTheHighestQualityThatFits) {
    const QString source = P("photo.png");
    ASSERT_TRUE(PhotoLike(320, 240, 3).save(source));
    for (const int format : {JpgIndex, WebpIndex, AvifIndex, JxlIndex}) {
        SCOPED_TRACE(format);
        const TConvertOutcome plain = ConvertOneImage(source, Into(format));
        ASSERT_EQ(plain.Result, TConvertResult::Converted);
        const qint64 plainBytes = ReadFile(plain.OutputPath).size();
        EXPECT_EQ(plain.TargetQuality, -1);
        ASSERT_TRUE(QFile::remove(plain.OutputPath));

        // Half the plain size: a lower quality at full size; then a target so small that only a
        // reduced picture fits.
        // JPEG's headers alone take some 600 bytes, AVIF's boxes some 300.
        const qint64 tiny = format == JpgIndex ? 1500 : format == AvifIndex ? 700 : 300;
        for (const qint64 target : {plainBytes / 2, tiny}) {
            SCOPED_TRACE(target);
            TConvertOptions options = Into(format);
            options.MaxBytes = target;
            const TConvertOutcome sized = ConvertOneImage(source, options);
            ASSERT_EQ(sized.Result, TConvertResult::Converted) << sized.Reason.toStdString();
            const QByteArray bytes = ReadFile(sized.OutputPath);
            EXPECT_LE(bytes.size(), target);
            EXPECT_GE(sized.TargetQuality, 10);
            EXPECT_LE(sized.TargetQuality, 100);
            EXPECT_TRUE(sized.Note.contains(QStringLiteral("quality %1").arg(sized.TargetQuality)))
                << sized.Note.toStdString();
            const QSize size = DecodeEncoded(bytes).size();
            if (target == tiny) {
                EXPECT_LT(size.width(), 320);
                EXPECT_TRUE(sized.Note.contains(
                    QStringLiteral("reduced to %1x%2").arg(size.width()).arg(size.height())))
                    << sized.Note.toStdString();
            } else {
                EXPECT_EQ(size, QSize(320, 240));
            }
            ASSERT_TRUE(QFile::remove(sized.OutputPath));
            // One step of quality higher would not have fitted (unless it is the highest).
            if (sized.TargetQuality < 100 && target != tiny) {
                TConvertOptions above = Into(format);
                above.Encoder.JpegQuality = above.Encoder.WebpQuality = sized.TargetQuality + 1;
                above.Encoder.AvifQuality = sized.TargetQuality + 1;
                above.Encoder.JxlDistance = JxlDistanceOfQuality(sized.TargetQuality + 1);
                const TConvertOutcome higher = ConvertOneImage(source, above);
                ASSERT_EQ(higher.Result, TConvertResult::Converted);
                EXPECT_GT(ReadFile(higher.OutputPath).size(), target);
                ASSERT_TRUE(QFile::remove(higher.OutputPath));
            }
        }
    }
}

// Encodings tried ahead on free threads change when the answer comes, never the answer: with
// every pool thread busy (nothing tried ahead) the files are the same, at a full size and reduced.
// The size target's reductions of a picture one pixel wide come down into the heights at which
// libjxl 0.7 crashed at the coarse distances of the low qualities (400 bytes: below 1 x 4398);
// the entry is converted.
TEST_F(ConvertAvifJxl, SizeTargetOfAThinPictureConverts) {
    const QString source = P("thin.png");
    ASSERT_TRUE(PhotoLike(1, 32768).save(source, "PNG"));
    TConvertOptions options = Into(JxlIndex);
    options.MaxBytes = 400;
    const TConvertOutcome outcome = ConvertOneImage(source, options);
    ASSERT_EQ(outcome.Result, TConvertResult::Converted) << outcome.Reason.toStdString();
    EXPECT_LE(QFileInfo(outcome.OutputPath).size(), options.MaxBytes);
    EXPECT_EQ(FolderEntries(P("out")), QStringList{QStringLiteral("thin.jxl")});
}

TEST_F(ConvertAvifJxl, SizeTargetGivesTheSameFileWhetherThreadsAreFreeOrNot) {
    const QString source = P("photo.png");
    ASSERT_TRUE(PhotoLike(320, 240, 5).save(source));
    QThreadPool* pool = QThreadPool::globalInstance();
    for (const int format : {JpgIndex, WebpIndex}) {
        for (const qint64 target : {qint64(6000), qint64(900)}) {
            SCOPED_TRACE(testing::Message() << "format " << format << ", target " << target);
            QByteArray files[2];
            int qualities[2] = {};
            for (const bool saturated : {false, true}) {
                ASSERT_TRUE(pool->waitForDone(120000));
                QSemaphore release;
                const int busy = saturated ? pool->maxThreadCount() : 0;
                auto started = std::make_shared<std::latch>(busy);
                for (int t = 0; t < busy; ++t)
                    pool->start([started, &release] {
                        started->count_down();
                        release.acquire();
                    });
                started->wait();
                TConvertOptions options = Into(format);
                options.MaxBytes = target;
                const TConvertOutcome outcome = ConvertOneImage(source, options);
                release.release(busy);
                ASSERT_EQ(outcome.Result, TConvertResult::Converted)
                    << outcome.Reason.toStdString();
                files[saturated] = ReadFile(outcome.OutputPath);
                qualities[saturated] = outcome.TargetQuality;
                ASSERT_TRUE(QFile::remove(outcome.OutputPath));
            }
            EXPECT_LE(files[0].size(), target);
            EXPECT_EQ(qualities[0], qualities[1]);
            EXPECT_TRUE(files[0] == files[1]);
        }
    }
    ASSERT_TRUE(pool->waitForDone(120000));
}

TEST_F(ConvertAvifJxl, SizeTargetOfALosslessFormatFailsTheEntry) {
    const QString source = P("photo.png");
    ASSERT_TRUE(PhotoLike(64, 48).save(source));
    TConvertOptions options = Into(PngIndex);
    options.MaxBytes = 100000;
    const TConvertOutcome outcome = ConvertOneImage(source, options);
    EXPECT_EQ(outcome.Result, TConvertResult::WriteFailed);
    EXPECT_TRUE(outcome.Reason.contains(QLatin1String("size target")))
        << outcome.Reason.toStdString();
    EXPECT_TRUE(FolderEntries(P("out")).isEmpty());
}

TEST_F(ConvertAvifJxl, SmallerOriginalIsKeptOnlyWhenNothingElseIsAsked) {
    // A JPEG of low quality, converted at a high one: the output would be larger.
    const QString source = P("small.jpg");
    ASSERT_TRUE(PhotoLike(200, 150).save(source, "JPEG", 30));
    const QByteArray sourceBytes = ReadFile(source);
    const QString png = P("small.png");
    ASSERT_TRUE(PhotoLike(200, 150).save(png));
    const struct {
        const char* Name;
        QString Source;
        int Format;
        std::function<void(TConvertOptions&)> Change;
        bool Copied;
    } cases[] = {
        {"same format, nothing asked", source, JpgIndex, [](TConvertOptions&) {}, true},
        {"switch off", source, JpgIndex, [](TConvertOptions& o) { o.KeepSmallerOriginal = false; },
         false},
        {"turned", source, JpgIndex, [](TConvertOptions& o) { o.RotationIndex = 2; }, false},
        {"metadata stripped", source, JpgIndex, [](TConvertOptions& o) { o.StripMetadata = true; },
         false},
        {"another format", png, JpgIndex, [](TConvertOptions&) {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TConvertOptions options = Into(c.Format);
        options.Encoder.JpegQuality = options.Encoder.WebpQuality = 98;
        options.KeepSmallerOriginal = true;
        c.Change(options);
        const TConvertOutcome outcome = ConvertOneImage(c.Source, options);
        ASSERT_EQ(outcome.Result, TConvertResult::Converted);
        EXPECT_EQ(outcome.OriginalCopied, c.Copied);
        EXPECT_EQ(ReadFile(outcome.OutputPath) == sourceBytes, c.Copied);
        EXPECT_EQ(outcome.Note.contains(QLatin1String("original kept")), c.Copied)
            << outcome.Note.toStdString();
        ASSERT_TRUE(QFile::remove(outcome.OutputPath));
    }
    // An output that is smaller is written as usual.
    TConvertOptions options = Into(JpgIndex);
    options.Encoder.JpegQuality = options.Encoder.WebpQuality = 10;
    options.KeepSmallerOriginal = true;
    const TConvertOutcome smaller = ConvertOneImage(source, options);
    ASSERT_EQ(smaller.Result, TConvertResult::Converted);
    EXPECT_FALSE(smaller.OriginalCopied);
    EXPECT_LT(ReadFile(smaller.OutputPath).size(), sourceBytes.size());
}

} // namespace
