// Colour profiles and metadata through whole conversions, on files made here from Debian's free
// profiles with ImageMagick and exiftool. ImageMagick (its own colour conversion) and exiftool
// (its own metadata reader) are the oracles: outputs are checked by them, not by our readers.
#include "Batch.h"
#include "BatchRun.h"
#include "ConvertImage.h"
#include "Save.h"
#include "TestFolder.h"
#include "TestPictures.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <lcms2.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

const QString AdobeProfile = QStringLiteral("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc");
const QString ProPhotoProfile = QStringLiteral("/usr/share/color/icc/colord/ProPhotoRGB.icc");
const QString SrgbProfile = QStringLiteral("/usr/share/color/icc/colord/sRGB.icc");
const QString CmykProfile = QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc");

// Flat patches, big enough that JPEG leaves their centres alone: a saturated green (outside sRGB
// when the pixels are Adobe RGB), a red, a blue, a skin tone, a grey and a dark blue.
const QColor Patches[] = {{8, 200, 5},     {220, 30, 40},   {30, 60, 210},
                          {230, 180, 150}, {128, 128, 128}, {20, 30, 60}};
constexpr int PatchSide = 32;
constexpr int PatchCount = int(std::size(Patches));

QImage PatchImage() {
    QImage image(PatchSide * PatchCount, PatchSide, QImage::Format_RGB32);
    for (int i = 0; i < PatchCount; ++i)
        for (int y = 0; y < PatchSide; ++y)
            for (int x = 0; x < PatchSide; ++x)
                image.setPixelColor(i * PatchSide + x, y, Patches[i]);
    return image;
}

// The colour at the centre of patch i of a picture of the patches (as stored, not turned).
QColor PatchCentre(const QImage& image, int i) {
    return image.pixelColor(i * PatchSide + PatchSide / 2, PatchSide / 2);
}

struct TProfileCloser {
    void operator()(void* p) const { cmsCloseProfile(p); }
};
struct TTransformDeleter {
    void operator()(void* t) const { cmsDeleteTransform(t); }
};

// CIEDE2000 between two sRGB colours.
double DeltaE2000(const QColor& a, const QColor& b) {
    const std::unique_ptr<void, TProfileCloser> srgb(cmsCreate_sRGBProfile());
    const std::unique_ptr<void, TProfileCloser> lab(cmsCreateLab4Profile(nullptr));
    const std::unique_ptr<void, TTransformDeleter> t(cmsCreateTransform(
        srgb.get(), TYPE_RGB_8, lab.get(), TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0));
    const std::uint8_t rgb[6] = {std::uint8_t(a.red()),   std::uint8_t(a.green()),
                                 std::uint8_t(a.blue()),  std::uint8_t(b.red()),
                                 std::uint8_t(b.green()), std::uint8_t(b.blue())};
    cmsCIELab out[2];
    cmsDoTransform(t.get(), rgb, out, 2);
    return cmsCIE2000DeltaE(&out[0], &out[1], 1, 1, 1);
}

// A Display P3 profile: DCI-P3 primaries, D65 white, the sRGB curve.
QByteArray DisplayP3Profile() {
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    const cmsCIExyYTRIPLE primaries = {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
    const cmsFloat64Number srgbCurve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgbCurve);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    const std::unique_ptr<void, TProfileCloser> p(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(p.get(), nullptr, &size);
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(p.get(), bytes.data(), &size);
    return bytes;
}

QByteArray ProfileHash(const QByteArray& profile) {
    return QCryptographicHash::hash(profile, QCryptographicHash::Sha1).toHex();
}

// What exiftool finds in each file, by path: tag name with its group (e.g. "EXIF:Make") to value,
// numbers as numbers, binary values as "base64:...". One run for all files: it starts slowly.
QHash<QString, QJsonObject> ExifTool(const QStringList& paths) {
    std::string command = "exiftool -j -b -n -G0 -all -ICC_Profile";
    for (const QString& path : paths)
        command += " " + Quoted(path);
    const QJsonArray all = QJsonDocument::fromJson(RunCapture(command + " 2>/dev/null")).array();
    QHash<QString, QJsonObject> found;
    for (const QJsonValue& v : all)
        found.insert(v["SourceFile"].toString(), v.toObject());
    return found;
}

// The profile embedded in the file, as the hash of its bytes (short in a failure message); empty
// without one.
QByteArray EmbeddedProfile(const QJsonObject& tags) {
    const QString value = tags["ICC_Profile:ICC_Profile"].toString();
    if (!value.startsWith("base64:"))
        return {};
    return ProfileHash(QByteArray::fromBase64(value.mid(7).toLatin1()));
}

// No tag of the photograph: no EXIF beyond what a TIFF writer puts in the file's own directory,
// no GPS, no IPTC, no XMP.
void ExpectNoPhotoMetadata(const QJsonObject& tags) {
    static const QStringList fileOwn = {"EXIF:ImageWidth",
                                        "EXIF:ImageHeight",
                                        "EXIF:BitsPerSample",
                                        "EXIF:Compression",
                                        "EXIF:PhotometricInterpretation",
                                        "EXIF:StripOffsets",
                                        "EXIF:Orientation",
                                        "EXIF:SamplesPerPixel",
                                        "EXIF:RowsPerStrip",
                                        "EXIF:StripByteCounts",
                                        "EXIF:XResolution",
                                        "EXIF:YResolution",
                                        "EXIF:PlanarConfiguration",
                                        "EXIF:ResolutionUnit",
                                        "EXIF:Predictor",
                                        "EXIF:ExtraSamples"};
    for (const QString& key : tags.keys()) {
        const bool photo = key.startsWith("EXIF:") || key.startsWith("XMP:") ||
                           key.startsWith("IPTC:") || key.startsWith("GPS");
        EXPECT_TRUE(!photo || fileOwn.contains(key)) << key.toStdString();
    }
    EXPECT_NE(tags["EXIF:Orientation"].toInt(1), 6);
}

bool Shell(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

class ColourMetadataTest : public TTempFolderTest {
protected:
    // The patches as a JPEG of quality 95 whose pixels are in `profile` (assigned, not converted).
    QString TaggedJpeg(const QString& name, const QString& profile) {
        const QString plain = P(name + ".plain.png");
        EXPECT_TRUE(PatchImage().save(plain));
        const QString path = P(name + ".jpg");
        EXPECT_TRUE(Shell("convert " + Quoted(plain) + " -profile " + Quoted(profile) +
                          " -quality 95 " + Quoted(path)));
        return path;
    }

    TConvertOutcome Convert(const QString& source, int format, bool strip = false, int rotation = 0,
                            const char* fit = nullptr) {
        TConvertOptions o;
        o.FormatIndex = format;
        o.RotationIndex = rotation;
        o.StripMetadata = strip;
        if (fit) {
            o.Resize = true;
            o.XText = o.YText = QString::fromLatin1(fit);
        }
        o.SaveToDir = true;
        o.OutputDir = P(strip ? "stripped%1/" : "out%1/").arg(format);
        QDir().mkpath(o.OutputDir);
        return ConvertOneImage(source, o);
    }

    // ImageMagick's own conversion of `source` into sRGB (perceptual, black-point compensation);
    // `assign` is given to a source that has no profile.
    QImage MagickToSrgb(const QString& source, const QString& assign = {}) {
        const QString out = P("reference.png");
        QFile::remove(out);
        std::string command = "convert " + Quoted(source);
        if (!assign.isEmpty())
            command += " -profile " + Quoted(assign);
        command += " -intent Perceptual -black-point-compensation -profile " + Quoted(SrgbProfile) +
                   " -strip " + Quoted(out);
        EXPECT_TRUE(Shell(command));
        return ReadImage(out);
    }
};

const QString FormatExt[] = {".bmp", ".jpg", ".png", ".gif", ".tif", ".webp"};
constexpr int FormatCount = int(std::size(FormatExt));

} // namespace

// A wide-gamut source: JPG, PNG and TIFF keep its profile byte for byte with its pixels as they
// are; BMP and GIF, which hold no profile, get the pixels in sRGB, as ImageMagick converts them.
// Sources read by each path: the JPEG loader, the PNG loader, Qt's reader (a 16-bit PNG, a TIFF).
TEST_F(ColourMetadataTest, ProfileTravelsOrPixelsBecomeSrgb) {
    QFile p3(P("p3.icc"));
    ASSERT_TRUE(p3.open(QIODevice::WriteOnly));
    p3.write(DisplayP3Profile());
    p3.close();
    const struct {
        const char* Name;
        QString Profile;
        const char* Container; // ImageMagick's output options after the profile
    } sources[] = {
        {"adobe-jpeg", AdobeProfile, "-quality 95 jpg:"},
        {"prophoto-png", ProPhotoProfile, "png24:"},
        {"p3-png16", P("p3.icc"), "-depth 16 png48:"},
        {"adobe-tiff", AdobeProfile, "-compress lzw tif:"},
    };
    const QString plain = P("patches.png");
    ASSERT_TRUE(PatchImage().save(plain));
    for (const auto& s : sources) {
        SCOPED_TRACE(s.Name);
        const QString source = P(s.Name);
        ASSERT_TRUE(Shell("convert " + Quoted(plain) + " -profile " + Quoted(s.Profile) + " " +
                          s.Container + Quoted(source)));
        const QByteArray profile = ProfileHash(ReadFile(s.Profile));
        const QImage reference = MagickToSrgb(source);
        ASSERT_FALSE(reference.isNull());
        // The conversion matters: some patch in sRGB is far from its numbers unconverted.
        double farthest = 0;
        for (int i = 0; i < PatchCount; ++i)
            farthest = std::max(farthest, DeltaE2000(PatchCentre(reference, i), Patches[i]));
        EXPECT_GT(farthest, 3);
        QStringList outputs;
        for (int format = 0; format < FormatCount; ++format) {
            const TConvertOutcome done = Convert(source, format);
            ASSERT_EQ(done.Result, TConvertResult::Converted);
            outputs << done.OutputPath;
        }
        const QHash<QString, QJsonObject> tags = ExifTool(outputs);
        for (int format = 0; format < FormatCount; ++format) {
            SCOPED_TRACE(FormatExt[format].toStdString());
            const QImage out = ReadImage(outputs[format]);
            ASSERT_FALSE(out.isNull());
            const bool carries = format == 1 || format == 2 || format == 4 || format == 5;
            EXPECT_EQ(EmbeddedProfile(tags[outputs[format]]), carries ? profile : QByteArray());
            for (int i = 0; i < PatchCount; ++i) {
                const QColor want = carries ? Patches[i] : PatchCentre(reference, i);
                EXPECT_LE(DeltaE2000(PatchCentre(out, i), want), 2.0)
                    << "patch " << i << ": " << PatchCentre(out, i).name().toStdString() << " for "
                    << want.name().toStdString();
            }
        }
    }
}

// CMYK JPEGs become sRGB through their profile, or through the stock CMYK profile without one;
// ImageMagick's conversion through the same profiles is the reference.
TEST_F(ColourMetadataTest, CmykJpegsBecomeSrgbThroughAProfile) {
    const QString plain = P("patches.png");
    ASSERT_TRUE(PatchImage().save(plain));
    const QString tagged = P("cmyk-tagged.jpg");
    ASSERT_TRUE(Shell("convert " + Quoted(plain) + " -profile " + Quoted(SrgbProfile) +
                      " -profile " + Quoted(CmykProfile) + " -quality 95 " + Quoted(tagged)));
    ASSERT_EQ(MagickFormat(tagged, "%[colorspace]"), QStringLiteral("CMYK"));
    const QString untagged = P("cmyk-untagged.jpg");
    ASSERT_TRUE(QFile::copy(tagged, untagged));
    ASSERT_TRUE(Shell("exiftool -q -overwrite_original -ICC_Profile:all= " + Quoted(untagged)));
    ASSERT_TRUE(EmbeddedProfile(ExifTool({untagged})[untagged]).isEmpty());

    const struct {
        QString Source;
        QString Assign;
    } cases[] = {{tagged, {}}, {untagged, CmykProfile}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source.toStdString());
        const QImage reference = MagickToSrgb(c.Source, c.Assign);
        ASSERT_FALSE(reference.isNull());
        for (int format : {0, 1, 2}) {
            const TConvertOutcome done = Convert(c.Source, format);
            ASSERT_EQ(done.Result, TConvertResult::Converted);
            const QImage out = ReadImage(done.OutputPath);
            for (int i = 0; i < PatchCount; ++i)
                EXPECT_LE(DeltaE2000(PatchCentre(out, i), PatchCentre(reference, i)), 2.0)
                    << FormatExt[format].toStdString() << " patch " << i;
        }
    }
}

// A source tagged with an sRGB profile gives the same bytes as the same file without it, in every
// format: sRGB needs no profile and no conversion.
TEST_F(ColourMetadataTest, SrgbProfileChangesNothing) {
    const QString tagged = TaggedJpeg("srgb", SrgbProfile);
    const QString untagged = P("untagged.jpg");
    ASSERT_TRUE(QFile::copy(tagged, untagged));
    ASSERT_TRUE(Shell("exiftool -q -overwrite_original -ICC_Profile:all= " + Quoted(untagged)));
    ASSERT_NE(ReadFile(tagged), ReadFile(untagged));
    for (int format = 0; format < FormatCount; ++format) {
        const TConvertOutcome a = Convert(tagged, format);
        const QByteArray first = ReadFile(a.OutputPath);
        const TConvertOutcome b = Convert(untagged, format);
        EXPECT_EQ(first, ReadFile(b.OutputPath)) << FormatExt[format].toStdString();
    }
}

// EXIF, GPS, IPTC and XMP of a photo taken on its side (orientation 6, with a thumbnail) go into
// JPG, PNG, TIFF and WebP as the output's own: orientation 1, the output's size after a fit and a
// turn, no thumbnail; BMP and GIF get none. Stripping leaves no metadata and keeps the profile.
TEST_F(ColourMetadataTest, MetadataKeptAsTheOutputsOwnOrStripped) {
    const QString source = TaggedJpeg("photo", AdobeProfile);
    const QString thumb = P("thumb.jpg");
    ASSERT_TRUE(QuadrantImage(16, 8).save(thumb));
    ASSERT_TRUE(Shell("exiftool -q -overwrite_original -Make=Maker -Model=Camera "
                      "'-DateTimeOriginal=2024:05:06 07:08:09' -GPSLatitude=55.75 "
                      "-GPSLatitudeRef=N -GPSLongitude=37.61 -GPSLongitudeRef=E "
                      "'-XMP-dc:Creator=Ann Author' -IPTC:Keywords=harbour -Orientation#=6 "
                      "-ExifImageWidth=192 -ExifImageHeight=32 '-ThumbnailImage<=" +
                      thumb.toStdString() + "' " + Quoted(source)));
    const QJsonObject before = ExifTool({source})[source];
    ASSERT_EQ(before["EXIF:Orientation"].toInt(), 6);
    ASSERT_TRUE(before.contains("EXIF:ThumbnailImage"));
    const QByteArray profile = ProfileHash(ReadFile(AdobeProfile));

    // Shown 32 x 192; fitted into 96 x 96 gives 16 x 96, turned by 90 degrees 96 x 16.
    QStringList kept, stripped;
    for (int format = 0; format < FormatCount; ++format) {
        const TConvertOutcome a = Convert(source, format, false, 1, "96");
        ASSERT_EQ(a.Result, TConvertResult::Converted);
        kept << a.OutputPath;
        const TConvertOutcome b = Convert(source, format, true, 1, "96");
        ASSERT_EQ(b.Result, TConvertResult::Converted);
        stripped << b.OutputPath;
    }
    const QHash<QString, QJsonObject> found = ExifTool(kept + stripped);
    for (int format = 0; format < FormatCount; ++format) {
        SCOPED_TRACE(FormatExt[format].toStdString());
        const bool carries = format == 1 || format == 2 || format == 4 || format == 5;
        EXPECT_EQ(ReadImage(kept[format]).size(), QSize(96, 16));
        const QJsonObject tags = found[kept[format]];
        if (carries) {
            EXPECT_EQ(tags["EXIF:Make"].toString(), "Maker");
            EXPECT_EQ(tags["EXIF:Model"].toString(), "Camera");
            EXPECT_EQ(tags["EXIF:DateTimeOriginal"].toString(), "2024:05:06 07:08:09");
            EXPECT_NEAR(tags["EXIF:GPSLatitude"].toDouble(), 55.75, 1e-6);
            EXPECT_NEAR(tags["EXIF:GPSLongitude"].toDouble(), 37.61, 1e-6);
            EXPECT_EQ(tags["XMP:Creator"].toString(), "Ann Author");
            EXPECT_EQ(tags["EXIF:Orientation"].toInt(), 1);
            EXPECT_EQ(tags["EXIF:ExifImageWidth"].toInt(), 96);
            EXPECT_EQ(tags["EXIF:ExifImageHeight"].toInt(), 16);
            EXPECT_FALSE(tags.contains("EXIF:ThumbnailImage"));
            // IPTC keeps its own block in JPEG and TIFF; PNG and WebP have none and carry it in
            // XMP.
            if (format == 2 || format == 5)
                EXPECT_EQ(tags["XMP:Subject"].toString(), "harbour");
            else
                EXPECT_EQ(tags["IPTC:Keywords"].toString(), "harbour");
        } else {
            ExpectNoPhotoMetadata(tags);
        }
        ExpectNoPhotoMetadata(found[stripped[format]]);
        EXPECT_EQ(EmbeddedProfile(found[stripped[format]]), carries ? profile : QByteArray());
    }
}

// A source whose EXIF block is broken still converts: the metadata is dropped, the picture kept.
TEST_F(ColourMetadataTest, BrokenExifStillConverts) {
    QByteArray jpeg = ReadFile(TaggedJpeg("broken", AdobeProfile));
    // An APP1 segment right after the start: "Exif", a TIFF header, then an IFD that claims more
    // entries than the segment holds and points outside it.
    static const char raw[] =
        "Exif\0\0II*\0\x08\0\0\0\xff\x7f\x0f\x01\x02\0\xff\xff\xff\x7f\xf0\xff\xff\xff";
    QByteArray body(raw, qsizetype(sizeof raw - 1));
    QByteArray segment("\xff\xe1", 2);
    segment.append(char((body.size() + 2) >> 8)).append(char((body.size() + 2) & 0xFF));
    segment.append(body);
    jpeg.insert(2, segment);
    const QString source = P("broken-exif.jpg");
    ASSERT_TRUE(WriteFile(source, jpeg));
    QStringList outputs;
    for (int format = 0; format < FormatCount; ++format) {
        const TConvertOutcome done = Convert(source, format);
        ASSERT_EQ(done.Result, TConvertResult::Converted) << FormatExt[format].toStdString();
        EXPECT_EQ(ReadImage(done.OutputPath).size(), QSize(PatchSide * PatchCount, PatchSide));
        outputs << done.OutputPath;
    }
    const QHash<QString, QJsonObject> found = ExifTool(outputs);
    for (const QString& output : outputs)
        ExpectNoPhotoMetadata(found[output]);
}

// A profile larger than a JPEG holds (255 APP2 segments) is left out of a JPEG, with a remark in
// the entry's outcome, and the pixels become sRGB so that the colours stay right; a PNG, which
// holds it, keeps it. The profile is an Adobe RGB one padded past the limit.
TEST_F(ColourMetadataTest, ProfileTooLargeForJpegIsLeftOutAndPixelsBecomeSrgb) {
    QByteArray big = ReadFile(AdobeProfile);
    ASSERT_FALSE(big.isEmpty());
    const QByteArray small = big;
    big.append(QByteArray(JpegMaxProfileBytes + 1000 - big.size(), '\0'));
    const auto size = quint32(big.size());
    for (int i = 0; i < 4; ++i) // the profile's size, big-endian, at its start
        big[i] = char(size >> (24 - 8 * i));
    ASSERT_TRUE(WriteFile(P("big.icc"), big));
    ASSERT_TRUE(WriteFile(P("small.icc"), small));
    ASSERT_TRUE(PatchImage().save(P("patches.png")));
    ASSERT_TRUE(Shell("convert " + Quoted(P("patches.png")) + " -profile " + Quoted(P("big.icc")) +
                      " png24:" + Quoted(P("big.png"))));
    ASSERT_TRUE(Shell("convert " + Quoted(P("patches.png")) + " -profile " +
                      Quoted(P("small.icc")) + " png24:" + Quoted(P("small.png"))));
    const QImage reference = MagickToSrgb(P("small.png"));
    ASSERT_FALSE(reference.isNull());

    const TConvertOutcome jpeg = Convert(P("big.png"), 1);
    ASSERT_EQ(jpeg.Result, TConvertResult::Converted);
    EXPECT_TRUE(jpeg.Note.contains(QStringLiteral("colour profile too large")))
        << jpeg.Note.toStdString();
    const TConvertOutcome png = Convert(P("big.png"), 2);
    ASSERT_EQ(png.Result, TConvertResult::Converted);
    EXPECT_TRUE(png.Note.isEmpty()) << png.Note.toStdString();
    const QHash<QString, QJsonObject> tags = ExifTool({jpeg.OutputPath, png.OutputPath});
    EXPECT_EQ(EmbeddedProfile(tags[jpeg.OutputPath]), QByteArray());
    EXPECT_EQ(EmbeddedProfile(tags[png.OutputPath]), ProfileHash(big));
    const QImage out = ReadImage(jpeg.OutputPath);
    ASSERT_FALSE(out.isNull());
    for (int i = 0; i < PatchCount; ++i)
        EXPECT_LE(DeltaE2000(PatchCentre(out, i), PatchCentre(reference, i)), 2.0)
            << "patch " << i << ": " << PatchCentre(out, i).name().toStdString() << " for "
            << PatchCentre(reference, i).name().toStdString();
}

// The same pictures give the same bytes whatever is converted beside them: XMP packets naming
// one namespace by different prefixes ("xap:" and "xmp:" for the same one, and two prefixes of a
// namespace of their own), converted two at a time, ten times over.
TEST_F(ColourMetadataTest, XmpOutputsDoNotDependOnWhatRunsBeside) {
    const auto packet = [](const char* prefix, const char* own) {
        return QByteArray("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
                          "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf="
                          "\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
                          "rdf:about=\"\" xmlns:") +
               prefix + "=\"http://ns.adobe.com/xap/1.0/\" xmlns:" + own +
               "=\"http://example.org/own/1.0/\"><" + prefix + ":CreatorTool>Tool</" + prefix +
               ":CreatorTool><" + own + ":Thing>x</" + own +
               ":Thing></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
    };
    const QByteArray plain = [&] {
        QImage image = PatchImage();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 90);
        return bytes;
    }();
    QStringList sources;
    for (int i = 0; i < 8; ++i) {
        const QByteArray xmp = QByteArray("http://ns.adobe.com/xap/1.0/") + '\0' +
                               packet(i % 2 ? "xap" : "xmp", i % 4 < 2 ? "own" : "mine");
        const int length = int(xmp.size()) + 2;
        QByteArray app1("\xFF\xE1");
        app1 += char(length >> 8);
        app1 += char(length & 0xFF);
        sources << P(QStringLiteral("p%1.jpg").arg(i));
        ASSERT_TRUE(WriteFile(sources.last(), plain.left(2) + app1 + xmp + plain.mid(2)));
    }
    QList<QByteArray> first;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const QString folder = P(QStringLiteral("round%1/").arg(round));
        ASSERT_TRUE(QDir().mkpath(folder));
        TBatch batch(sources, 2, [](const QString& source, const TConvertOptions& options,
                                    TOutputPlanner* planner) {
            return ConvertOneImage(source, options, planner);
        });
        RunToEnd(batch, [&](int) {
            TConvertOptions o;
            o.FormatIndex = 2; // png
            o.SaveToDir = true;
            o.OutputDir = folder;
            return o;
        });
        ASSERT_EQ(batch.Processed(), int(sources.size()));
        QList<QByteArray> outputs;
        for (int i = 0; i < sources.size(); ++i)
            outputs << ReadFile(folder + QStringLiteral("p%1.png").arg(i));
        if (round == 0) {
            first = outputs;
            ASSERT_TRUE(first[0].contains("CreatorTool"));
        }
        for (int i = 0; i < sources.size(); ++i)
            EXPECT_EQ(outputs[i], first[i]) << "p" << i;
    }
}
