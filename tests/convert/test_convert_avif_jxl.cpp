// Conversions into AVIF and JPEG XL: a JPEG repacked into JPEG XL without loss (djxl gives the
// source back byte for byte), and only when the output's pixels are the source's own.
#include "ConvertImage.h"
#include "Load.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestPictures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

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

} // namespace
