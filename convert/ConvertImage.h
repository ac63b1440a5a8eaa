// The conversion of one image, shared by the window's batch and quarvel-cli. Inputs come by value,
// so it may run on any thread; it touches no widget. It reports how far it got: an image that
// cannot be read (decoded, fitted, turned) or written (named, encoded, saved), also when a step
// raises an exception, running out of memory among them. Only sizes that are no numbers raise.
#pragma once

#include "FormatTable.h"
#include "ResizeModes.h"
#include "Result.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>

// A row of the output-format table (FormatTable.h) as the window's batch names it: the item
// index of the format box, the extension written and the row itself.
struct TFormatRow {
    int Index;
    const char* Extension;
    const TOutputFormat* Format;
};

// The row for a format index, or nullptr when the index names no row of the output-format table.
const TFormatRow* FormatRow(int formatIndex);

// The Rotate code for a rotation index (1 -> 0, 2 -> 1, 3 -> 2), or -1 for no rotation.
int RotateCode(int rotationIndex);

// Raised when a text is no integer; the message names the text.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text to a signed 32-bit integer: leading blanks, an optional sign, then decimal digits or
// hexadecimal ones after "$" or "0x". Anything else raises EConvertError.
int StrToInt(const QString& text);

struct TConvertOptions {
    int FormatIndex = 0; // row of the format table; must name a row
    bool Resize = false; // fit into X x Y (keeping proportions)
    QString XText;       // texts of the width and height fields
    QString YText;
    int RotationIndex = 0; // 0..3, anything else means no rotation
    bool SaveToDir = false;
    QString OutputDir; // output folder text, normally ending in "/"
    // In the output folder: the output's name before its extension, instead of the source's
    // (empty: the source's). quarvel-cli sets it to keep names apart across processes.
    QString OutputStem;
    bool DeleteOriginals = false;
    bool StripMetadata = false; // write no EXIF, IPTC or XMP of the source into the output
    // With Resize: the mode and, except for Classic (which reads XText and YText as always), its
    // numbers; the anchor, pad colour and no-enlarge switch apply to every mode they name.
    TResizeSpec ResizeSpec;
    TResizeFilter Filter = TResizeFilter::Lanczos;
    bool Sharpen = false;     // a light sharpening after a strong reduction
    bool LinearLight = false; // shrink in linear light (gamma-correct)
    TEncoderSettings Encoder; // each output format's own settings
    bool KeepDates = false;   // the output takes the source's modification time
    // Camera RAW: the camera's embedded JPEG stands in for the development when it is no smaller
    // than the output (off: every RAW is developed from the sensor's data).
    bool RawPreview = false;

    // Size target and smaller original (SizeTarget.h).
    // At most this many bytes per output, for JPEG, WebP, AVIF and JPEG XL: the highest quality
    // that fits, the picture reduced when even the lowest does not; 0: no target. Any other
    // format fails the entry at writing.
    std::int64_t MaxBytes = 0;
    // An output larger than its source of the same format, with nothing else asked of it (no
    // fit, no turn, metadata kept), is replaced by a copy of the source's bytes.
    bool KeepSmallerOriginal = false;
};

// True when the options resize by the resize modes (ResizeModes.h): any mode but Classic, or
// Classic with anything beyond the window's own fit (NoEnlarge, another filter, sharpening,
// linear light). False for no resize and for the plain Classic fit, which goes the way it always
// went, so that its bytes stay the same.
bool UsesResizeModes(const TConvertOptions& options);

enum class TConvertResult { Converted, ReadFailed, WriteFailed };

// What a converted entry found that keeps its source whatever the options: the output does not
// hold all of the source.
enum class TSourceCaveat {
    None,
    // The decoder reported the source's data as cut short or broken: the picture was converted as
    // far as it decodes, with whatever the decoder made up for the rest.
    Damaged,
    // A JPEG that JPEG XL was to repack byte for byte could not be repacked: its pixels went out
    // without loss, but the JPEG file cannot be rebuilt from the output.
    JpegNotRepacked,
};

struct TConvertOutcome {
    TConvertResult Result = TConvertResult::ReadFailed;
    QString OutputPath; // the file written (empty unless converted)
    QString FailedPath; // the file that could not be written (set only for WriteFailed)
    QString Error;      // the text of the exception that failed it, when one did
    // What kind of failure it was (Ok when converted): Refused before decoding (a file whose data
    // cannot be what its header says), Undecodable, TooLarge (to decode, or for the output
    // format), OutOfMemory, SystemError (ErrorNumber) or Failed.
    TResultStatus Cause = TResultStatus::Ok;
    // Why, in English, as quarvel-cli prints it after the source's name: "could not read: out of
    // memory", "could not write /out/a.gif: too large for this format", "error: ..." for an
    // exception; for a converted entry whose original was kept, why it was kept. Empty otherwise.
    QString Reason;
    // Why it failed, when a system call said so: the errno of that call (ENOENT, EACCES, ELOOP,
    // ENOSPC...), or NotARegularFile (FileStreamW.h) for a source that is a FIFO, socket or device.
    // 0 when no call failed (a picture that cannot be decoded or encoded).
    int ErrorNumber = 0;
    // Converted, with something the output could not keep: a remark in English ("colour profile
    // too large for this format: left out, the colours converted to sRGB"). Empty otherwise.
    QString Note;
    // Converted, the originals were to be deleted, but the source was kept: the file under its
    // name is no longer the one that was read (saved anew or replaced during the conversion), or
    // (ErrorNumber set) the output's folder could not be made durable first, or Caveat says why.
    bool SourceKept = false;
    // Converted: why the source is never deleted, whatever the options; Note says it in words. A
    // damaged JPEG is never repacked either: Damaged comes first.
    TSourceCaveat Caveat = TSourceCaveat::None;

    // Size target and smaller original: the quality the size target reached (-1: no target, or
    // the original was copied), and whether the source's bytes were written instead.
    int TargetQuality = -1;
    bool OriginalCopied = false;
};

// The outcome of an entry that the exception being handled failed at `stage` (ReadFailed or
// WriteFailed), with the exception's text. Call it only inside a catch block.
TConvertOutcome FailedByException(TConvertResult stage);

// The system's text for an errno value, or ours for a source that is no regular file
// (NotARegularFile).
QString SystemReason(int errorNumber);

class TOutputPlanner;

// The output path before any collision handling: beside the source with its extension replaced,
// or in the output folder under the source's name with its extension replaced.
QString PlainOutputPath(const QString& source, const TConvertOptions& options);

// Converts one source file. Raises EConvertError when a fit is asked for and X or Y is no
// integer; nothing is written or deleted then. Any other exception of a step fails the entry at
// its stage (Error holds its text); a failed save leaves no file. With a planner, the output name
// is taken from it. The source is opened without waiting and must be a regular file (a FIFO is
// refused at once). Without DeleteOriginals the output never replaces its own source (it takes
// the next free numbered name); with it, the source is deleted only when it is still the file
// that was read (device, inode, size, modification time), after the output and its folder have
// reached the disk.
TConvertOutcome ConvertOneImage(const QString& source, const TConvertOptions& options,
                                TOutputPlanner* planner = nullptr);
