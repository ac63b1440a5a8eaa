// The JPEG loader: libjpeg-turbo decodes straight into the stored layout, writing BGRA rows into
// the picture's own memory, scales by M/8 inside the inverse DCT when a smaller picture will do,
// and uses the accurate inverse DCT with smooth chroma upsampling. The orientation is applied after
// (Orientation.cpp). CMYK and YCCK come out as CMYK and are turned into sRGB with Little CMS.
#include "Colour.h"
#include "Limits.h"
#include "Loaders.h"
#include "PixelMemory.h"
#include "ReducedDecode.h"

#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

namespace {

struct TReadError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
    bool Warned;
    bool Damaged; // a warning about the data itself: cut short or corrupt
};

// The warnings libjpeg gives for data that is cut short or corrupt, as opposed to unusual markers.
bool DamageWarning(int code) {
    switch (code) {
    case JWRN_JPEG_EOF:          // premature end of JPEG file
    case JWRN_HIT_MARKER:        // corrupt data: premature end of data segment
    case JWRN_MUST_RESYNC:       // corrupt data: another marker where a restart marker was due
    case JWRN_EXTRANEOUS_DATA:   // corrupt data: extraneous bytes before a marker
    case JWRN_HUFF_BAD_CODE:     // corrupt data: bad Huffman code
    case JWRN_ARITH_BAD_CODE:    // corrupt data: bad arithmetic code
    case JWRN_BOGUS_PROGRESSION: // inconsistent progression sequence
        return true;
    default:
        return false;
    }
}

[[noreturn]] void ReadErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<TReadError*>(cinfo->err)->Jump, 1);
}

// Level -1 is a warning about the data (corrupt or cut short); higher levels are trace messages.
void ReadMessage(j_common_ptr cinfo, int level) {
    if (level < 0) {
        auto* error = reinterpret_cast<TReadError*>(cinfo->err);
        error->Warned = true;
        error->Damaged = error->Damaged || DamageWarning(error->Manager.msg_code);
    }
}

// Everything libjpeg touches. It has no destructors, so an error may jump out of the scopes that
// use it; the owner below ends the decompression.
struct TReadJob {
    jpeg_decompress_struct Info;
    TReadError Error;
    bool Created;
    JOCTET* Profile; // the ICC profile (malloc'ed by libjpeg), or null
    unsigned int ProfileLength;
};

struct TReadJobOwner {
    TReadJob& Job;
    ~TReadJobOwner() {
        if (Job.Created)
            jpeg_destroy_decompress(&Job.Info);
        std::free(Job.Profile);
    }
};

// Reads the ICC profile of the APP2 segments into the job (null without one). A profile split
// wrongly is no reason to refuse the picture: libjpeg's warning about it is not counted.
void ReadProfile(TReadJob& job) {
    const bool warned = job.Error.Warned;
    if (!jpeg_read_icc_profile(&job.Info, &job.Profile, &job.ProfileLength))
        job.Profile = nullptr;
    job.Error.Warned = warned;
}

// Reads the header up to the first scan. With `withProfile` the APP2 segments are kept for
// ReadProfile.
bool ReadHeader(TReadJob& job, const QByteArray& bytes, TJpegHeader& header,
                bool withProfile = false) {
    job.Info.err = jpeg_std_error(&job.Error.Manager);
    job.Error.Manager.error_exit = ReadErrorExit;
    job.Error.Manager.emit_message = ReadMessage;
    job.Error.Warned = false;
    job.Error.Damaged = false;
    if (setjmp(job.Error.Jump))
        return false;
    jpeg_create_decompress(&job.Info);
    job.Created = true;
    jpeg_mem_src(&job.Info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    if (withProfile)
        jpeg_save_markers(&job.Info, JPEG_APP0 + 2, 0xFFFF);
    if (jpeg_read_header(&job.Info, TRUE) != JPEG_HEADER_OK)
        return false;
    header.Width = job.Info.image_width;
    header.Height = job.Info.image_height;
    header.Arithmetic = job.Info.arith_code;
    header.ScanAt = bytes.size() - qsizetype(job.Info.src->bytes_in_buffer);
    return true;
}

// Reads the header and chooses the output: false when the layout is not one this reader takes
// or the data is broken. With `withProfile` the ICC profile is read into the job; `cmyk` tells
// whether the rows come out as CMYK and `inverted` whether that CMYK is Adobe's (0 = full ink).
bool Begin(TReadJob& job, const QByteArray& bytes, QSize target, bool withProfile, bool& cmyk,
           bool& inverted) {
    cmyk = false;
    inverted = false;
    TJpegHeader header;
    if (!ReadHeader(job, bytes, header, withProfile))
        return false;
    if (setjmp(job.Error.Jump))
        return false;
    const J_COLOR_SPACE space = job.Info.jpeg_color_space;
    const int components = job.Info.num_components;
    cmyk = (space == JCS_CMYK || space == JCS_YCCK) && components == 4;
    if (!((space == JCS_GRAYSCALE && components == 1) ||
          ((space == JCS_YCbCr || space == JCS_RGB) && components == 3) || cmyk))
        return false;
    if (withProfile)
        ReadProfile(job);
    // Photoshop writes CMYK inverted and says so with its Adobe segment.
    inverted = cmyk && job.Info.saw_Adobe_marker;
    // RGB: the fourth byte comes out as 0xFF. CMYK: four bytes of ink, turned into sRGB after.
    job.Info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    job.Info.dct_method = JDCT_ISLOW;
    job.Info.do_fancy_upsampling = TRUE;
    // The smallest M/8 whose picture is still no smaller than the target; libjpeg rounds up.
    job.Info.scale_num =
        unsigned(ReducedDecodeEighths(QSize(int(job.Info.image_width), int(job.Info.image_height)),
                                      target, TEighthsRounding::Up));
    job.Info.scale_denom = 8;
    jpeg_calc_output_dimensions(&job.Info);
    if (job.Info.output_components != 4 || job.Error.Warned)
        return false;
    return true;
}

bool ReadRows(TReadJob& job, uchar* bits, qsizetype stride) {
    if (setjmp(job.Error.Jump))
        return false;
    if (!jpeg_start_decompress(&job.Info))
        return false;
    std::array<JSAMPROW, 16> rows{};
    while (job.Info.output_scanline < job.Info.output_height) {
        const JDIMENSION first = job.Info.output_scanline;
        const JDIMENSION count =
            std::min<JDIMENSION>(JDIMENSION(rows.size()), job.Info.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = bits + std::ptrdiff_t(first + i) * stride;
        if (jpeg_read_scanlines(&job.Info, rows.data(), count) == 0)
            return false;
    }
    jpeg_finish_decompress(&job.Info);
    return !job.Error.Warned;
}

} // namespace

bool ReadJpegHeader(const QByteArray& bytes, TJpegHeader& header) {
    TReadJob job{};
    TReadJobOwner owner{job};
    return ReadHeader(job, bytes, header);
}

TLoadResult JpegLoad(const QByteArray& bytes, const TLoadRequest& request, QImage& image) {
    TReadJob job{};
    TReadJobOwner owner{job};
    bool cmyk = false, inverted = false;
    // Data the decoder calls cut short or corrupt is left to the general reader (NotMine), as
    // always, but the picture it gives is marked damaged.
    const auto declined = [&] {
        if (request.Tags && job.Error.Damaged)
            request.Tags->Damaged = true;
        return TLoadResult::NotMine;
    };
    // A CMYK picture needs its profile even when nobody asks for it.
    if (!Begin(job, bytes, request.Target, true, cmyk, inverted))
        return declined();
    QByteArray profile;
    if (job.Profile)
        profile =
            QByteArray(reinterpret_cast<const char*>(job.Profile), qsizetype(job.ProfileLength));
    const QSize size(int(job.Info.output_width), int(job.Info.output_height));
    if (!WithinPixelLimit(size.width(), size.height()))
        return TLoadResult::NotMine;
    QImage decoded = NewPixelImage(size, QImage::Format_RGB32);
    if (decoded.isNull() || decoded.bytesPerLine() != qsizetype(size.width()) * 4)
        return TLoadResult::NotMine;
    if (!ReadRows(job, decoded.bits(), decoded.bytesPerLine()))
        return declined();
    if (cmyk) {
        ConvertCmykToSrgb(decoded, profile, inverted);
        profile.clear(); // the pixels are sRGB now
    }
    QImage shown = Oriented(std::move(decoded), request.Orientation);
    if (shown.isNull())
        return TLoadResult::NotMine;
    image = std::move(shown);
    if (request.Tags)
        request.Tags->IccProfile = std::move(profile);
    return TLoadResult::Loaded;
}
