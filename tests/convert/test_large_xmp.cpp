// A source whose XMP packet has hundreds of thousands of properties (Exiv2 parses such a packet in
// minutes) converts at once without that packet, its other metadata kept; an ordinary packet is
// still carried. exiftool is the oracle of the output's metadata.
#include "ConvertImage.h"
#include "TestFiles.h"
#include "TestFolder.h"
#include "TestPictures.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class LargeXmp : public TTempFolderTest {};

// An XMP packet of `count` properties of its own namespace, dc:creator "Ann Author" first.
QByteArray Packet(int count) {
    QByteArray properties;
    for (int i = 0; i < count; ++i)
        properties += "<q:p" + QByteArray::number(i) + ">1</q:p" + QByteArray::number(i) + ">";
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
           "rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
           "xmlns:q=\"http://example.com/q/\"><dc:creator><rdf:Seq><rdf:li>Ann "
           "Author</rdf:li></rdf:Seq></dc:creator>" +
           properties + "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
}

quint32 Crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

QByteArray Chunk(const QByteArray& type, const QByteArray& data) {
    QByteArray chunk;
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk += char((data.size() >> shift) & 0xFF);
    chunk += type + data;
    const quint32 crc = Crc32(type + data);
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk += char((crc >> shift) & 0xFF);
    return chunk;
}

// The text chunks that carry a packet in PNG: plain or compressed iTXt, and the hexadecimal raw
// profile of a tEXt chunk.
QByteArray PlainItxt(const QByteArray& packet) {
    return Chunk("iTXt", QByteArray("XML:com.adobe.xmp\0\0\0\0\0", 22) + packet);
}
QByteArray CompressedItxt(const QByteArray& packet) {
    return Chunk("iTXt",
                 QByteArray("XML:com.adobe.xmp\0\1\0\0\0", 22) + qCompress(packet, 9).mid(4));
}
QByteArray RawProfile(const QByteArray& packet) {
    return Chunk("tEXt", QByteArray("Raw profile type xmp\0\nxmp\n", 25) +
                             QByteArray::number(packet.size()).rightJustified(8, ' ') + "\n" +
                             packet.toHex() + "\n");
}

// Each source, converted to PNG: the EXIF camera maker is kept; a packet of 200,000 properties
// is dropped however it is stored, one of 100 properties carried.
TEST_F(LargeXmp, OversizedPacketIsDroppedTheRestKept) {
    const QString plain = P("plain.png");
    ASSERT_TRUE(QuadrantImage(32, 16).save(plain));
    ASSERT_TRUE(
        RunCapture("exiftool -q -overwrite_original -EXIF:Make=Maker " + Quoted(plain) + " && echo done")
            .startsWith("done"));
    const QByteArray png = ReadFile(plain);
    const QByteArray huge = Packet(200'000);
    const struct {
        const char* Name;
        QByteArray Chunk;
        bool Carried;
    } cases[] = {
        {"plain-itxt", PlainItxt(huge), false},
        {"compressed-itxt", CompressedItxt(huge), false},
        {"raw-profile", RawProfile(huge), false},
        {"ordinary", PlainItxt(Packet(100)), true},
    };
    QStringList outputs;
    for (const auto& c : cases) {
        QByteArray source = png;
        source.insert(33, c.Chunk); // after the signature and the header chunk
        const QString path = P(QLatin1String(c.Name) + QLatin1String(".png"));
        ASSERT_TRUE(WriteFile(path, source));
        TConvertOptions o;
        o.FormatIndex = 2; // PNG: a packet of any size has a place there
        o.SaveToDir = true;
        o.OutputDir = P(QLatin1String(c.Name) + QLatin1Char('/'));
        ASSERT_TRUE(QDir().mkpath(o.OutputDir));
        const TConvertOutcome done = ConvertOneImage(path, o);
        ASSERT_EQ(done.Result, TConvertResult::Converted) << c.Name;
        outputs << done.OutputPath;
    }
    std::string command = "exiftool -j -G0 -Make -XMP:all";
    for (const QString& output : outputs)
        command += " " + Quoted(output);
    const QJsonArray found = QJsonDocument::fromJson(RunCapture(command + " 2>/dev/null")).array();
    ASSERT_EQ(found.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < found.size(); ++i) {
        const auto& c = cases[i];
        const QJsonObject tags = found[i].toObject();
        EXPECT_EQ(tags["SourceFile"].toString(), outputs[i]);
        EXPECT_EQ(tags["EXIF:Make"].toString(), "Maker") << c.Name;
        if (c.Carried) {
            EXPECT_EQ(tags["XMP:Creator"].toString(), "Ann Author") << c.Name;
        } else {
            for (const QString& key : tags.keys())
                EXPECT_FALSE(key.startsWith(QLatin1String("XMP:"))) << c.Name << key.toStdString();
        }
    }
}

} // namespace
