#include "ConvertImage.h"

#include "FileIdentity.h"
#include "FileNames.h"
#include "MySkinGDIPlus.h"
#include "MySkinGraphics.h"
#include "OutputPlanner.h"

#include <QFile>

#include <array>
#include <cstdint>
#include <exception>
#include <limits>

namespace {

// Format index -> extension and encoder (the encoder table runs bmp, png, gif, jpeg, tiff, webp).
constexpr std::array<TFormatRow, 6> FormatTable{{
    {0, ".bmp", 0},
    {1, ".jpg", 3},
    {2, ".png", 1},
    {3, ".gif", 2},
    {4, ".tif", 4},
    {5, ".webp", 5},
}};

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

[[noreturn]] void RaiseNotInteger(const QString& text) {
    throw EConvertError(
        QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
}

} // namespace

const TFormatRow* FormatRow(int formatIndex) {
    if (formatIndex < 0 || formatIndex >= static_cast<int>(FormatTable.size()))
        return nullptr;
    return &FormatTable[static_cast<std::size_t>(formatIndex)];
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
    return folder + ChangeFileExt(FileNamePart(source), extension);
}

TConvertOutcome ConvertOneImage(const QString& source, const TConvertOptions& options,
                                TOutputPlanner* planner) {
    TConvertOutcome outcome;
    const TFormatRow* row = FormatRow(options.FormatIndex);
    const QString plain = PlainOutputPath(source, options);
    if (!row || (options.SaveToDir && options.OutputDir.isEmpty())) {
        // No format or no folder to write into: nothing is read or written.
        outcome.Result = TConvertResult::WriteFailed;
        outcome.FailedPath = plain;
        return outcome;
    }

    // The size fields are read before anything else is made, the height first, so that a text
    // that is no number stops the conversion with nothing read, written or deleted.
    int width = 0;
    int height = 0;
    if (options.Resize) {
        height = StrToInt(options.YText);
        width = StrToInt(options.XText);
    }

    // Reading: decoding, the fit and the turn. Whatever they raise (running out of memory among
    // it) fails this entry as unreadable; nothing has been written yet.
    TMySkinGDIPlusImage::Ptr converted;
    try {
        TMyCustomBitmap bitmap;
        {
            const TMySkinGDIPlusImage::Ptr image = TMySkinGDIPlusImage::CreateFromFile(source);
            const HBITMAP handle =
                options.Resize ? image->StretchToHBitmap(width, height, true) : image->GetHBitmap();
            if (!handle) {
                outcome.Result = TConvertResult::ReadFailed;
                return outcome;
            }
            bitmap.SetHandle(handle);
            bitmap.SetPixelFormat(pf32bit);
        } // the decoded picture is released before the turn

        const int code = RotateCode(options.RotationIndex);
        if (code >= 0)
            bitmap.Rotate(static_cast<BYTE>(code));
        // The new image takes the pixels; the bitmap is no longer needed after this block.
        converted = TMySkinGDIPlusImage::CreateFromBitmapTaking(bitmap);
    } catch (...) {
        return FailedByException(TConvertResult::ReadFailed);
    }

    // Writing: the name, the encoder and the file. Whatever they raise fails this entry as
    // unwritable and gives its name back; the save leaves no partial file behind.
    QString path;
    bool replacesSource = false;
    try {
        path = planner ? planner->Reserve(plain, source) : plain;
        // Looked at before the save, which puts a new file in place of the old one.
        replacesSource = IsSameFile(path, source);
        if (!converted->SaveToFile(path, static_cast<std::uint8_t>(row->EncoderIndex))) {
            if (planner)
                planner->Release(path);
            outcome.Result = TConvertResult::WriteFailed;
            outcome.FailedPath = path;
            return outcome;
        }
    } catch (...) {
        TConvertOutcome failed = FailedByException(TConvertResult::WriteFailed);
        failed.FailedPath = path.isEmpty() ? plain : path;
        if (planner && !path.isEmpty())
            planner->Release(path);
        return failed;
    }
    outcome.Result = TConvertResult::Converted;
    outcome.OutputPath = path;

    // The original goes only now that its picture is written, and never when the picture was
    // written over the original itself.
    if (options.DeleteOriginals && !replacesSource)
        QFile::remove(source);
    return outcome;
}

TConvertOutcome FailedByException(TConvertResult stage) {
    TConvertOutcome outcome;
    outcome.Result = stage;
    try {
        throw;
    } catch (const std::exception& error) {
        outcome.Error = QString::fromLocal8Bit(error.what());
    } catch (...) {
    }
    if (outcome.Error.isEmpty())
        outcome.Error = QStringLiteral("unknown exception");
    return outcome;
}
