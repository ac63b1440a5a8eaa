// EXIF, IPTC and XMP through Exiv2: read once from the encoded source in memory, and written into
// each output that can hold them as the output's own: orientation 1 (the pixels are already
// turned), the pixel dimensions of the output, no embedded thumbnail and no tag of the source's
// image structure. Metadata that Exiv2 cannot read or write is dropped; the picture never fails
// for it.
#pragma once

#include <QByteArray>
#include <QSize>

#include <memory>

// The blocks of one output, each empty when there is nothing to write.
struct TMetadataBlocks {
    QByteArray Exif; // TIFF-structured ("II*\0..."), without the "Exif\0\0" of a JPEG segment
    QByteArray Xmp;  // the XMP packet
    QByteArray Iptc; // Photoshop image resources holding the IPTC record (a JPEG's APP13 body
                     // after "Photoshop 3.0\0")
};

class TMetadata {
public:
    // Reads the metadata of the encoded file (not copied); `exif` is a TIFF-structured EXIF block a
    // loader found (it replaces what the file shows). Null when there is none or it is unreadable.
    static std::shared_ptr<const TMetadata> Read(const QByteArray& file,
                                                 const QByteArray& exif = {});
    ~TMetadata();
    TMetadata(const TMetadata&) = delete;
    TMetadata& operator=(const TMetadata&) = delete;

    // The blocks for an output of `size` pixels. With `iptcInXmp` (formats without a place for
    // IPTC) the IPTC record is carried over into the XMP packet instead.
    TMetadataBlocks Blocks(QSize size, bool iptcInXmp) const;
    // Writes the metadata into a TIFF file in memory, keeping the file's own image structure and
    // colour profile; false (the file unchanged) when Exiv2 cannot.
    bool WriteIntoTiff(QByteArray& tiff, QSize size) const;

private:
    struct TData;
    explicit TMetadata(std::unique_ptr<TData> data);
    std::unique_ptr<TData> FData;
};
