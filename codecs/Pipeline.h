// One picture's conversion inside the engine: decoded at the size a fit needs (a shrinking draw
// asks for twice the target, ReducedDecode.h), fitted, turned by quarter turns, its colours made
// what the output can carry, and encoded. The picture travels as a TDecodedPicture, its profile and
// metadata with it.
#pragma once

#include "FormatTable.h"
#include "Load.h"
#include "ResizeModes.h"
#include "Result.h"

#include <QByteArray>
#include <QSize>

struct TPictureRequest {
    // Fit into Box (FitInto, Resample.h; any numbers), the picture at least 1 x 1.
    bool Fit = false;
    QSize Box;
    bool KeepAspect = true; // false: the fit stretches the picture to Box itself
    int Turn = -1;          // a TurnPixels32 code (0, 1, 2); anything else turns nothing
    bool Metadata = false;  // read the source's EXIF, IPTC and XMP for the output

    // ---- The resize modes ----
    // With Resize the picture is resized as Spec plans it for its shown size (PlanResize) instead
    // of the fit above: decoded at reduced size where the scaled size allows, scaled with Filter,
    // cropped (Fill), placed on its canvas (Pad), before the turn. A plan that cannot be made
    // fails the picture with the reason ResizePlanProblem gives.
    bool Resize = false;
    TResizeSpec Spec;
    TResizeFilter Filter = TResizeFilter::Lanczos;
    bool Sharpen = false;     // SharpenLightly after a reduction below half in both directions
    bool LinearLight = false; // filtered in linear light (ResampleImage)
    // Camera RAW: take the camera's embedded JPEG instead of developing the sensor's data when it
    // is no smaller than the output (with no fit: when it is the full picture).
    bool RawPreview = false;
};

// The picture of `bytes`, fitted and turned, as Format_ARGB32 with straight alpha (an opaque
// picture's alpha is 255); its tags hold the profile of its pixels, the EXIF block a loader found
// and, when asked for, the source's metadata. On failure the image is null and Failure says why:
// the probe's or the decoder's reason, OutOfMemory for a decode or fit that could not get its
// memory, Undecodable otherwise. Memory for the turn that cannot be had raises std::bad_alloc.
TDecodedPicture ReadPicture(const QByteArray& bytes, const TPictureRequest& request);

// The size a fit of a picture of `size` gives: Box, or with KeepAspect the size FitInto gives, at
// least 1 x 1. Invalid beyond the largest picture this program handles.
QSize FitTarget(QSize size, const TPictureRequest& request);

// `pixels` drawn at `target` as ReadPicture fits them: shrunk with the Lanczos filter, enlarged
// bilinearly, a pixel without any opacity left without colour. RGB32 or ARGB32; null when memory
// ran out.
QImage FitPixels(QImage pixels, QSize target);

// `pixels` of a picture shown at `shown` made what `plan` says, as ReadPicture resizes them with
// the request's Spec, Filter, Sharpen and LinearLight: the Classic mode with the Lanczos filter
// in sRGB scales exactly as FitPixels does; otherwise a shrink with the Lanczos filter in sRGB
// goes through ShrinkLanczos and everything else through ResampleImage. `pixels` may be a
// reduced decode (larger than plan.Scaled, smaller than `shown`). RGB32 or ARGB32 (ARGB32 when
// a canvas shows through); null when memory ran out.
QImage ResizePixels(QImage pixels, QSize shown, const TResizePlan& plan,
                    const TPictureRequest& request);

// Writes a picture of ReadPicture with the format's encoder and its part of `settings` (numbers
// out of range are taken as the nearest in range): a format without
// a place for the profile gets the pixels turned into sRGB first (in the picture itself, which is
// sRGB from then on), and so does one whose profile is larger than the format holds; the profile
// is left out then, and the result, Ok, says so in its Reason. A JPEG source for JPEG XL
// (TPictureTags::SourceJpeg) is repacked; when it cannot be, its pixels go out without loss and
// picture.Tags.JpegNotRepacked is set. TooLarge for a picture the format
// cannot hold, OutOfMemory, or Failed (the stream refused bytes, or the encoder failed).
TResult EncodePicture(TDecodedPicture& picture, const TOutputFormat& format,
                      const TEncoderSettings& settings, TCodecStream& stream);
