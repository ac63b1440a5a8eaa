// JPEG through libjpeg(-turbo): quality, chroma subsampling (4:2:0 unless asked for 4:4:4) and
// progressive scans from the encoder settings, rows handed over in their stored BGRX layout;
// transparent pixels are composited over the settings' background (white unless asked) first. The
// profile goes into APP2 segments, EXIF and XMP into APP1 and IPTC into APP13, after the JFIF
// header.
#include "Limits.h"
#include "Metadata.h"
#include "Save.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr size_t OutputBlock = 1 << 18;

struct TJpegError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<TJpegError*>(cinfo->err)->Jump, 1);
}
void JpegSilence(j_common_ptr, int) {}

struct TJpegDest {
    jpeg_destination_mgr Manager;
    TCodecStream* Stream;
    JOCTET* Buffer;
    bool Failed;
};

void InitDest(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<TJpegDest*>(cinfo->dest);
    d->Manager.next_output_byte = d->Buffer;
    d->Manager.free_in_buffer = OutputBlock;
}

boolean EmptyDest(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<TJpegDest*>(cinfo->dest);
    if (!d->Failed && !d->Stream->WriteAll(d->Buffer, OutputBlock))
        d->Failed = true; // keep taking bytes; the caller reports the failure
    d->Manager.next_output_byte = d->Buffer;
    d->Manager.free_in_buffer = OutputBlock;
    return TRUE;
}

void TermDest(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<TJpegDest*>(cinfo->dest);
    const size_t n = OutputBlock - d->Manager.free_in_buffer;
    if (!d->Failed && n > 0 && !d->Stream->WriteAll(d->Buffer, int64_t(n)))
        d->Failed = true;
}

// Everything the compression touches; owned by the caller, so that nothing with a destructor
// lives inside the scope that an error may jump out of.
struct TJpegJob {
    jpeg_compress_struct Info;
    TJpegError Error;
    TJpegDest Dest;
    const QImage* Image;
    int Quality;
    bool Progressive;
    TChromaSubsampling Subsampling;
    bool Alpha;
    QRgb Background;
    std::uint8_t* Composite; // one row, alpha pictures only
    const QByteArray* Profile;
    const TMetadataBlocks* Blocks;
};

// The largest payload of one marker segment.
constexpr qsizetype MaxSegment = 65533;

// A segment of `id` (with its terminating zero, if any) followed by `body`; left out when too long
// for one segment. Called between start and the first row.
void WriteSegment(j_compress_ptr cinfo, int marker, const char* id, qsizetype idSize,
                  const QByteArray& body) {
    if (body.isEmpty() || idSize + body.size() > MaxSegment)
        return;
    jpeg_write_m_header(cinfo, marker, unsigned(idSize + body.size()));
    for (qsizetype i = 0; i < idSize; ++i)
        jpeg_write_m_byte(cinfo, static_cast<unsigned char>(id[i]));
    for (const char c : body)
        jpeg_write_m_byte(cinfo, static_cast<unsigned char>(c));
}

void WriteTags(TJpegJob& job) {
    static const char exifId[] = "Exif\0"; // with the zero of the string: "Exif" and two zeros
    static const char xmpId[] = "http://ns.adobe.com/xap/1.0/";
    static const char photoshopId[] = "Photoshop 3.0";
    const TMetadataBlocks& b = *job.Blocks;
    WriteSegment(&job.Info, JPEG_APP0 + 1, exifId, sizeof exifId, b.Exif);
    WriteSegment(&job.Info, JPEG_APP0 + 1, xmpId, sizeof xmpId, b.Xmp);
    WriteSegment(&job.Info, JPEG_APP0 + 13, photoshopId, sizeof photoshopId, b.Iptc);
    if (!job.Profile->isEmpty())
        jpeg_write_icc_profile(&job.Info, reinterpret_cast<const JOCTET*>(job.Profile->constData()),
                               unsigned(job.Profile->size()));
}

bool Compress(TJpegJob& job) {
    jpeg_compress_struct& cinfo = job.Info;
    cinfo.err = jpeg_std_error(&job.Error.Manager);
    job.Error.Manager.error_exit = JpegErrorExit;
    job.Error.Manager.emit_message = JpegSilence;
    if (setjmp(job.Error.Jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    cinfo.dest = &job.Dest.Manager;
    job.Dest.Manager.init_destination = InitDest;
    job.Dest.Manager.empty_output_buffer = EmptyDest;
    job.Dest.Manager.term_destination = TermDest;

    const QImage& image = *job.Image;
    cinfo.image_width = JDIMENSION(image.width());
    cinfo.image_height = JDIMENSION(image.height());
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, job.Quality, TRUE);
    // 4:2:0: chroma at half resolution both ways; 4:4:4: at full resolution.
    const int luma = job.Subsampling == TChromaSubsampling::S444 ? 1 : 2;
    cinfo.comp_info[0].h_samp_factor = luma;
    cinfo.comp_info[0].v_samp_factor = luma;
    cinfo.comp_info[1].h_samp_factor = cinfo.comp_info[1].v_samp_factor = 1;
    cinfo.comp_info[2].h_samp_factor = cinfo.comp_info[2].v_samp_factor = 1;
    cinfo.density_unit = 1; // dots per inch
    cinfo.X_density = cinfo.Y_density = 96;
    if (job.Progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    WriteTags(job);

    const int width = image.width();
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = int(cinfo.next_scanline);
        JSAMPROW row;
        if (job.Alpha) {
            const auto* s = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
            auto* d = reinterpret_cast<std::uint32_t*>(job.Composite);
            for (int x = 0; x < width; ++x)
                d[x] = OverBackground(s[x], job.Background);
            row = job.Composite;
        } else {
            // libjpeg reads the row and never writes it.
            row = const_cast<JSAMPROW>(image.constScanLine(y));
        }
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

TSaveStatus JpegSave(const QImage& image, TCodecStream& stream, const TSaveParams& params) {
    if (JDIMENSION(image.width()) > JpegMaxSide || JDIMENSION(image.height()) > JpegMaxSide)
        return TSaveStatus::TooLarge;
    if (params.IccProfile.size() > JpegMaxProfileBytes)
        return TSaveStatus::TooLarge; // the caller drops such a profile first (Pipeline.h)
    std::vector<JOCTET> buffer(OutputBlock);
    TJpegJob job{};
    job.Image = &image;
    const TEncoderSettings& settings = params.Encoder;
    job.Quality = std::clamp(settings.JpegQuality, 1, 100);
    job.Progressive = settings.JpegProgressive;
    job.Subsampling = settings.JpegSubsampling;
    job.Alpha = HasTransparency(image);
    job.Background = settings.Background;
    std::vector<std::uint8_t> composite(job.Alpha ? size_t(image.width()) * 4 : 0);
    job.Composite = composite.data();
    job.Dest.Stream = &stream;
    job.Dest.Buffer = buffer.data();
    job.Dest.Failed = false;
    const TMetadataBlocks blocks =
        params.Metadata ? params.Metadata->Blocks(image.size(), false) : TMetadataBlocks{};
    job.Profile = &params.IccProfile;
    job.Blocks = &blocks;
    if (!Compress(job))
        return TSaveStatus::Failed;
    return job.Dest.Failed ? TSaveStatus::WriteFailed : TSaveStatus::Ok;
}
