// What travels with a picture from its loader to its encoder besides the pixels: the colour profile
// the pixels are in and the source's EXIF, IPTC and XMP.
#pragma once

#include <QByteArray>

#include <memory>

class TMetadata;

struct TPictureTags {
    // The ICC profile of the pixels, byte for byte as the source holds it; empty for sRGB (also an
    // untagged source and a profile that acts as sRGB). Only RGB profiles travel: a loader turns
    // pixels of any other profile into sRGB (NormaliseProfile).
    QByteArray IccProfile;
    // A TIFF-structured EXIF block ("II*\0" or "MM\0*"), for a loader that finds one where the
    // metadata reader does not look; usually empty, the reader takes EXIF from the file itself.
    QByteArray Exif;
    // The source's EXIF, IPTC and XMP, read from the encoded file (Metadata.h); null for none.
    std::shared_ptr<const TMetadata> Metadata;

    // The source file itself, when it is a JPEG whose pixels reach the encoder unchanged (the
    // conversion decides, ConvertImage.cpp): the JPEG XL encoder repacks it without loss.
    QByteArray SourceJpeg;
    // Set by EncodePicture: SourceJpeg could not be repacked, and its pixels went out without loss
    // instead; the file cannot be rebuilt from the output.
    bool JpegNotRepacked = false;

    // Set by the loader: the decoder reported the data as cut short or broken (a JPEG's premature
    // end or corrupt data); what it gave may have parts made up, grey or black where data was
    // missing.
    bool Damaged = false;
};
