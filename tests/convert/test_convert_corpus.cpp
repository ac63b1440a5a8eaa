// Every file of the public corpus through the conversion of one image: files that decode convert
// to a picture of the expected size, files that must fail fail as unreadable, and no source ever
// changes. Format, turn and fit vary from file to file so that every combination occurs.
#include "ConvertImage.h"
#include "OutputPlanner.h"
#include "TestPictures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// The keep-aspect fit: the longer side becomes the smaller requested side, the other keeps the
// proportion, truncated.
QSize Fitted(QSize request, QSize source) {
    const qint64 side = std::min(request.width(), request.height());
    const qint64 longer = std::max(source.width(), source.height());
    return {int(source.width() * side / longer), int(source.height() * side / longer)};
}

} // namespace

TEST(ConvertCorpus, EveryFileConvertsOrFailsCleanly) {
    const std::vector<TCorpusFile> files = CorpusFiles();
    ASSERT_GT(files.size(), 400u) << "corpus not found at " << QUARVEL_CORPUS_DIR;
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());

    QStringList sources;
    for (const TCorpusFile& f : files)
        sources << f.Path;
    TOutputPlanner planner(sources);
    std::set<QString> written;
    int converted = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const TCorpusFile& file = files[i];
        SCOPED_TRACE(file.Path.toStdString());
        const QByteArray before = FileHash(file.Path);
        TConvertOptions o;
        o.FormatIndex = int(i % 5);
        o.RotationIndex = int(i / 5 % 4); // every format meets every turn
        o.Resize = i % 3 == 0;
        o.XText = QStringLiteral("96");
        o.YText = QStringLiteral("128");
        o.SaveToDir = true;
        o.OutputDir = out.path() + u'/';
        const TConvertOutcome outcome = ConvertOneImage(file.Path, o, &planner);
        EXPECT_EQ(FileHash(file.Path), before);

        if (file.Expected == QLatin1String("decode-ok")) {
            EXPECT_EQ(outcome.Result, TConvertResult::Converted);
        } else if (file.Expected == QLatin1String("must-fail")) {
            EXPECT_EQ(outcome.Result, TConvertResult::ReadFailed);
        }
        if (outcome.Result != TConvertResult::Converted) {
            EXPECT_NE(outcome.Result, TConvertResult::WriteFailed);
            EXPECT_TRUE(outcome.OutputPath.isEmpty());
            continue;
        }
        ++converted;
        EXPECT_TRUE(written.insert(outcome.OutputPath).second) << "written twice";
        EXPECT_TRUE(
            outcome.OutputPath.endsWith(QLatin1String(FormatRow(o.FormatIndex)->Extension)));
        const QImage picture = ReadImage(outcome.OutputPath);
        EXPECT_FALSE(picture.isNull()) << outcome.OutputPath.toStdString();
        const QSize size = picture.size();
        if (file.Expected == QLatin1String("decode-ok") && file.Shown.isValid()) {
            QSize want = o.Resize ? Fitted({96, 128}, file.Shown) : file.Shown;
            if (o.RotationIndex == 1 || o.RotationIndex == 3)
                want.transpose();
            EXPECT_EQ(size, want);
        }
    }
    // Nothing but the converted pictures in the output folder: failures leave no file behind.
    EXPECT_EQ(FolderEntries(out.path()).size(), converted);
}
