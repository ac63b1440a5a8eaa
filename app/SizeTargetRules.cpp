/*
 * Reads the size-target text through one parser, Kilobytes, whose result SizeTargetBytes turns
 * into bytes and SizeTargetProblem into a refusal. The window asks for the problem before a batch
 * starts and for the bytes when it builds the options.
 */
#include "SizeTargetRules.h"

#include "FormatTable.h"
#include "SizeTarget.h"

#include <QCoreApplication>

namespace {

constexpr int MaxKilobytes = 1000000;

// The kilobytes of the text: 0 for an empty one, -1 for one that is no whole number in range.
int Kilobytes(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    // Seven digits are enough for MaxKilobytes, and stopping here keeps toInt from overflowing.
    // Leading zeros count too, so "00000500" is refused.
    if (trimmed.size() > 7)
        return -1;
    for (const QChar c : trimmed)
        if (c < u'0' || c > u'9')
            return -1;
    const int value = trimmed.toInt();
    return value <= MaxKilobytes ? value : -1;
}

} // namespace

std::int64_t SizeTargetBytes(const QString& kilobytes) {
    const int value = Kilobytes(kilobytes);
    return value > 0 ? std::int64_t(value) * 1024 : 0;
}

std::optional<QString> SizeTargetProblem(const QString& kilobytes, int formatIndex) {
    const int value = Kilobytes(kilobytes);
    // Kilobytes gives 0 both for an empty text and for "0"; only the empty one means no target, so
    // "0" goes on to the refusal below.
    if (value == 0 && kilobytes.trimmed().isEmpty())
        return std::nullopt;
    if (value <= 0)
        return QCoreApplication::translate(
                   "SizeTargetRules",
                   "Размер файла «%1» должен быть целым числом килобайт от 1 до %2 "
                   "(или пустым — без ограничения).")
            .arg(kilobytes.trimmed())
            .arg(MaxKilobytes);
    // An index without a format raises no objection here; the window runs such a batch over no
    // entries.
    const TOutputFormat* format = OutputFormat(formatIndex);
    if (format && !TakesSizeTarget(*format))
        return QCoreApplication::translate(
                   "SizeTargetRules",
                   "Ограничение размера файла действует только для форматов JPG, "
                   "WEBP, AVIF и JPEG XL, а выбран %1. Выберите один из них или "
                   "уберите ограничение в настройках.")
            .arg(QString::fromLatin1(format->Name));
    return std::nullopt;
}
