#include "ConvertImage.h"

#include "FileIdentity.h"
#include "FileNames.h"
#include "FileStreamW.h"
#include "Limits.h"
#include "Load.h"
#include "MySkinGDIPlus.h"
#include "NativeNames.h"
#include "OutputPlanner.h"
#include "Pipeline.h"
#include "SizeTarget.h"
#include "StreamAdapter.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The output-format table's rows as the batch names them, made once.
const std::vector<TFormatRow>& FormatRows() {
    static const std::vector<TFormatRow> rows = [] {
        std::vector<TFormatRow> made;
        for (int i = 0; i < OutputFormatCount(); ++i)
            made.push_back({i, OutputFormat(i)->Extension, OutputFormat(i)});
        return made;
    }();
    return rows;
}

// Rotation index -> Rotate code; index 0 and anything unknown turn nothing.
constexpr std::array<int, 4> RotationTable{-1, 0, 1, 2};

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Makes the output's directory entry durable: after a power cut the new name must not be lost
// while the deletion of the original survives. The errno of the failing call, or 0.
int SyncFolderOf(const TNativeName& path) {
    QByteArray folder = path.Bytes();
    const qsizetype slash = folder.lastIndexOf('/');
    folder = slash < 0    ? QByteArrayLiteral(".")
             : slash == 0 ? QByteArrayLiteral("/")
                          : folder.left(slash);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    const int error = result == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

// Fails `outcome` at reading for `why`.
void ReadFailure(TConvertOutcome& outcome, const TResult& why) {
    outcome.Result = TConvertResult::ReadFailed;
    outcome.Cause = why.Status == TResultStatus::Ok ? TResultStatus::Undecodable : why.Status;
    outcome.Reason =
        QStringLiteral("could not read: %1")
            .arg(why.Reason.isEmpty() ? QStringLiteral("not a picture it can decode") : why.Reason);
}

// Fails `outcome` at writing `path` for `why`.
void WriteFailure(TConvertOutcome& outcome, const QString& path, const TResult& why) {
    outcome.Result = TConvertResult::WriteFailed;
    outcome.FailedPath = path;
    outcome.Cause = why.Status == TResultStatus::Ok ? TResultStatus::Failed : why.Status;
    outcome.Reason = why.Reason.isEmpty()
                         ? QStringLiteral("could not write %1").arg(path)
                         : QStringLiteral("could not write %1: %2").arg(path, why.Reason);
}

// Adds a remark to a converted entry's note.
void AddNote(TConvertOutcome& outcome, const QString& remark) {
    outcome.Note = outcome.Note.isEmpty() ? remark : outcome.Note + QStringLiteral("; ") + remark;
}

TResult SystemFailure(int errorNumber) {
    return FailedWith(TResultStatus::SystemError, SystemReason(errorNumber), errorNumber);
}

// JPEG XL output: a JPEG source goes out repacked without loss (its own bytes, Save.h) when the
// output's pixels would be the source's own: no fit, no turn, its metadata kept.
bool RepacksSourceJpeg(const QByteArray& bytes, const TConvertOptions& options,
                       const TOutputFormat& format) {
    return format.Save == JxlSave && options.Encoder.JxlLosslessJpeg && !options.Resize &&
           RotateCode(options.RotationIndex) < 0 && !options.StripMetadata &&
           bytes.startsWith("\xFF\xD8\xFF");
}

// The source's bytes, kept for KeepSmallerOriginal when the output could be a copy of them: the
// same format, nothing else asked of the picture. Empty otherwise.
QByteArray KeptOriginal(const QByteArray& bytes, const TConvertOptions& options,
                        const TOutputFormat& format) {
    if (!options.KeepSmallerOriginal || options.Resize || RotateCode(options.RotationIndex) >= 0 ||
        options.StripMetadata || !IsFileOfFormat(bytes, format))
        return {};
    return bytes;
}

// The remark of a converted entry whose source is kept for `caveat`.
QString CaveatRemark(TSourceCaveat caveat) {
    switch (caveat) {
    case TSourceCaveat::Damaged:
        return QStringLiteral("damaged source kept: its data is cut short or broken");
    case TSourceCaveat::JpegNotRepacked:
        return QStringLiteral("JPEG could not be repacked: pixels kept losslessly, original kept");
    case TSourceCaveat::None:
        break;
    }
    return {};
}

// The remark of an entry written under a size target or as a copy of its source.
QString WrittenRemark(const TWrittenOutput& written) {
    if (written.OriginalCopied)
        return QStringLiteral("original kept: smaller than the converted picture (%1 bytes)")
            .arg(written.Bytes);
    if (written.Quality < 0)
        return {};
    QString remark =
        QStringLiteral("size target: quality %1, %2 bytes").arg(written.Quality).arg(written.Bytes);
    if (written.Reduced)
        remark += QStringLiteral(", reduced to %1x%2")
                      .arg(written.Size.width())
                      .arg(written.Size.height());
    return remark;
}

[[noreturn]] void RaiseNotInteger(const QString& text) {
    throw EConvertError(
        QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
}

} // namespace

bool UsesResizeModes(const TConvertOptions& options) {
    const TResizeSpec& spec = options.ResizeSpec;
    return options.Resize &&
           (spec.Mode != TResizeMode::Classic || spec.NoEnlarge ||
            options.Filter != TResizeFilter::Lanczos || options.Sharpen || options.LinearLight);
}

const TFormatRow* FormatRow(int formatIndex) {
    const std::vector<TFormatRow>& rows = FormatRows();
    if (formatIndex < 0 || formatIndex >= static_cast<int>(rows.size()))
        return nullptr;
    return &rows[static_cast<std::size_t>(formatIndex)];
}

int RotateCode(int rotationIndex) {
    if (rotationIndex < 0 || rotationIndex >= static_cast<int>(RotationTable.size()))
        return -1;
    return RotationTable[static_cast<std::size_t>(rotationIndex)];
}

int StrToInt(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        RaiseNotInteger(text);

    // The magnitude may reach 2^31 for a negative number.
    const std::uint64_t limit =
        negative ? std::uint64_t{1} << 31 : std::uint64_t{std::numeric_limits<std::int32_t>::max()};
    std::uint64_t value = 0;
    for (; i < n; ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0 || digit >= base)
            RaiseNotInteger(text);
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        if (value > limit)
            RaiseNotInteger(text);
    }
    const std::int64_t signedValue =
        negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
    return static_cast<int>(signedValue);
}

QString PlainOutputPath(const QString& source, const TConvertOptions& options) {
    const TFormatRow* row = FormatRow(options.FormatIndex);
    const QString extension = row ? QString::fromLatin1(row->Extension) : QString();
    if (!options.SaveToDir)
        return ChangeFileExt(source, extension);
    QString folder = options.OutputDir;
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    if (!options.OutputStem.isEmpty())
        return folder + options.OutputStem + extension;
    return folder + ChangeFileExt(FileNamePart(source), extension);
}

TConvertOutcome ConvertOneImage(const QString& source, const TConvertOptions& options,
                                TOutputPlanner* planner) {
    TConvertOutcome outcome;
    // The source's bytes for the system calls, made once: the open, the planner's checks, the
    // look before the deletion and the deletion itself all use them.
    const TNativeName native(source);
    const TFormatRow* row = FormatRow(options.FormatIndex);
    const QString plain = PlainOutputPath(source, options);
    if (!row || (options.SaveToDir && options.OutputDir.isEmpty())) {
        // No format or no folder to write into: nothing is read or written.
        WriteFailure(outcome, plain, {});
        return outcome;
    }

    // The size fields are read before anything else is made, the height first, so that a text
    // that is no number stops the conversion with nothing read, written or deleted.
    int width = 0;
    int height = 0;
    if (options.Resize && options.ResizeSpec.Mode == TResizeMode::Classic) {
        height = StrToInt(options.YText);
        width = StrToInt(options.XText);
    }

    // Reading: decoding, the fit and the turn, in the engine. Whatever they raise (running out of
    // memory among it) fails this entry as unreadable; nothing has been written yet. The source is
    // opened here, without waiting, and what it was when read is kept for the check before it is
    // deleted.
    TDecodedPicture picture;
    QByteArray original; // KeepSmallerOriginal: the source's bytes, when they may go out instead
    std::optional<TFileState> readState;
    std::array<timespec, 2> sourceTimes{}; // access and modification time, for KeepDates
    int timesError = 0;                    // why they could not be had
    try {
        int openError = 0;
        TFileStream file(OpenRegularFile(native, O_RDONLY, openError));
        if (file.Handle() < 0) {
            ReadFailure(outcome, openError != 0 ? SystemFailure(openError) : TResult{});
            outcome.ErrorNumber = openError;
            return outcome;
        }
        readState = OpenFileState(file.Handle());
        // The times the output takes with KeepDates, before the reading may touch the access time.
        if (options.KeepDates) {
            struct stat opened {};
            if (::fstat(file.Handle(), &opened) == 0)
                sourceTimes = {opened.st_atim, opened.st_mtim};
            else
                timesError = errno;
        }
        QByteArray bytes;
        TStreamAdapter stream(file);
        if (ReadToEnd(stream, bytes)) {
            TPictureRequest request;
            if (UsesResizeModes(options)) {
                request.Resize = true;
                request.Spec = options.ResizeSpec;
                if (request.Spec.Mode == TResizeMode::Classic) {
                    request.Spec.Width = width;
                    request.Spec.Height = height;
                }
                request.Filter = options.Filter;
                request.Sharpen = options.Sharpen;
                request.LinearLight = options.LinearLight;
            } else {
                request.Fit = options.Resize;
                request.Box = QSize(width, height);
            }
            request.Turn = RotateCode(options.RotationIndex);
            // The colour profile and, unless they are to be stripped, the EXIF, IPTC and XMP go
            // from the source to the output; stripping never drops the profile. Formats with no
            // place for EXIF, IPTC or XMP do not even read the source's.
            request.Metadata = !options.StripMetadata && row->Format->CarriesMetadata;
            request.RawPreview = options.RawPreview;
            picture = ReadPicture(bytes, request);
            if (!picture.Image.isNull() && RepacksSourceJpeg(bytes, options, *row->Format))
                picture.Tags.SourceJpeg = bytes;
            if (!picture.Image.isNull())
                original = KeptOriginal(bytes, options, *row->Format);
        }
        if (picture.Image.isNull()) {
            // A refusal says most; then a read that failed; then what the decoder said.
            const TResult& why = picture.Failure;
            const int readError = file.LastError();
            ReadFailure(outcome, why.Status != TResultStatus::Refused && readError != 0
                                     ? SystemFailure(readError)
                                     : why);
            outcome.ErrorNumber = readError;
            return outcome;
        }
    } catch (...) {
        return FailedByException(TConvertResult::ReadFailed);
    }

    // Writing: the name, the encoder and the file. Whatever they raise fails this entry as
    // unwritable and gives its name back; the save leaves no partial file behind. Without a
    // planner a planner of this entry alone names the output, so the rules are the same.
    std::optional<TOutputPlanner> ownPlanner;
    if (!planner)
        planner = &ownPlanner.emplace(std::vector<TNativeName>{native});
    QString path;
    TNativeName output{QString()};
    bool replacesSource = false;
    bool linkToSource = false;
    QString savedRemark;
    TWrittenOutput written;
    try {
        // A damaged source stays, so the output never takes its name.
        path = planner->Reserve(plain, native, options.DeleteOriginals && !picture.Tags.Damaged);
        output = TNativeName(path);
        // Looked at before the save, which puts a new file in place of the old one. The name
        // leads to the source when it is the source's own name, a hard link to it, or a symbolic
        // link to it; the last is replaced by the save (no output is ever written through a
        // link), but the user's link said this output and the source are one, so the source is
        // kept then.
        const auto target = ExistingFileId(output);
        replacesSource = target && readState && *target == readState->Id;
        struct stat own {};
        struct stat sourceEntry {};
        linkToSource = replacesSource && ::lstat(output.Data(), &own) == 0 &&
                       S_ISLNK(own.st_mode) &&
                       !(::lstat(native.Data(), &sourceEntry) == 0 &&
                         sourceEntry.st_dev == own.st_dev && sourceEntry.st_ino == own.st_ino);
        const TResult saved = WriteFileReplacing(
            output,
            [&](IStream& stream) {
                return WriteOutput(picture, *row->Format, options.Encoder, options.MaxBytes,
                                   original, stream, written);
            },
            TLinkAtPath::Replace);
        savedRemark = saved.Reason;
        if (const QString remark = WrittenRemark(written); !remark.isEmpty())
            savedRemark =
                savedRemark.isEmpty() ? remark : savedRemark + QStringLiteral("; ") + remark;
        if (!saved.IsOk()) {
            planner->Release(path);
            WriteFailure(outcome, path, saved);
            outcome.ErrorNumber = saved.ErrorNumber;
            return outcome;
        }
    } catch (...) {
        TConvertOutcome failed = FailedByException(TConvertResult::WriteFailed);
        failed.FailedPath = path.isEmpty() ? plain : path;
        if (!path.isEmpty())
            planner->Release(path);
        return failed;
    }
    outcome.Result = TConvertResult::Converted;
    outcome.OutputPath = path;
    outcome.Note = savedRemark;
    if (options.KeepDates) {
        // The output in place now is the file just written (the save never writes through a
        // link, and a link put there since is not followed); a date it cannot take costs
        // nothing but the date.
        int error = timesError;
        if (error == 0 &&
            ::utimensat(AT_FDCWD, output.Data(), sourceTimes.data(), AT_SYMLINK_NOFOLLOW) != 0)
            error = errno;
        if (error != 0)
            AddNote(outcome, QStringLiteral("dates not kept: %1").arg(SystemReason(error)));
    }
    outcome.TargetQuality = written.Quality;
    outcome.OriginalCopied = written.OriginalCopied;
    outcome.Caveat = picture.Tags.Damaged           ? TSourceCaveat::Damaged
                     : picture.Tags.JpegNotRepacked ? TSourceCaveat::JpegNotRepacked
                                                    : TSourceCaveat::None;
    if (outcome.Caveat != TSourceCaveat::None)
        AddNote(outcome, CaveatRemark(outcome.Caveat));

    // The original goes only now that its picture is written and on the disk, never when the
    // picture was written over the original itself, and only when the file under its name is still
    // the one that was read: a version saved during the conversion was never converted and stays.
    if (options.DeleteOriginals && outcome.Caveat != TSourceCaveat::None) {
        outcome.SourceKept = true;
        outcome.Reason = CaveatRemark(outcome.Caveat);
        return outcome;
    }
    if (options.DeleteOriginals && linkToSource) {
        outcome.SourceKept = true;
        outcome.Reason = QStringLiteral("original kept: the output's name was a link to it");
        return outcome;
    }
    if (options.DeleteOriginals && !replacesSource) {
        const auto now = CurrentFileState(native);
        if (!now)
            return outcome; // gone already: nothing to delete
        // The source's name may lead to the output now (the source was a link the output
        // replaced, or a link to the output's name): deleting it would take the output away.
        if (const auto written = ExistingFileId(output); written && *written == now->Id)
            return outcome;
        if (!readState || *now != *readState) {
            outcome.SourceKept = true;
            outcome.Reason = QStringLiteral("original kept: it changed while it was converted");
            return outcome;
        }
        if (const int error = SyncFolderOf(output)) {
            outcome.SourceKept = true;
            outcome.ErrorNumber = error;
            outcome.Reason =
                QStringLiteral("original kept: the output's folder could not be synced: %1")
                    .arg(SystemReason(error));
            return outcome;
        }
        ::unlink(native.Data());
    }
    return outcome;
}

TConvertOutcome FailedByException(TConvertResult stage) {
    TConvertOutcome outcome;
    outcome.Result = stage;
    outcome.Cause = TResultStatus::Failed;
    try {
        throw;
    } catch (const std::bad_alloc& error) {
        outcome.Cause = TResultStatus::OutOfMemory;
        outcome.Error = QString::fromLocal8Bit(error.what());
    } catch (const std::exception& error) {
        outcome.Error = QString::fromLocal8Bit(error.what());
    } catch (...) {
    }
    if (outcome.Error.isEmpty())
        outcome.Error = QStringLiteral("unknown exception");
    outcome.Reason = QStringLiteral("error: %1").arg(outcome.Error);
    return outcome;
}

QString SystemReason(int errorNumber) {
    if (errorNumber == NotARegularFile)
        return QStringLiteral("not a regular file");
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}
