/*
 * Holds the list's rows in a vector and presents them to Qt views as a table of two columns.
 * Append and Remove notify the views at once, whereas the setters edit a row and only widen one
 * pending range of rows, which FlushChanges later announces in a single signal. Statuses are
 * stored as untranslated source texts and translated when a view asks for them, so a change of
 * language needs signals but no change to the rows. TBatchView drives the setters and the flush
 * while a batch runs.
 */
#include "EntriesModel.h"

#include "MainWindowRules.h"
#include "Pictures.h"

#include <QCoreApplication>
#include <QIcon>

#include <algorithm>

const TStatusTexts& StatusTexts() {
    // Built once, on the first call. The initialisers are matched to the fields of TStatusTexts by
    // position, so both must keep the same order. QT_TRANSLATE_NOOP only marks a text for the
    // translation tools and leaves it in Russian, as the lookup in data() needs.
    static const TStatusTexts texts{
        QString::fromUtf8(kStatusNotDone),
        QString::fromUtf8(kStatusProcessing),
        QString::fromUtf8(kStatusDone),
        QString::fromUtf8(QT_TRANSLATE_NOOP("TEntriesModel", "Ошибка чтения")),
        QString::fromUtf8(QT_TRANSLATE_NOOP("TEntriesModel", "Ошибка записи")),
        QString::fromUtf8(
            QT_TRANSLATE_NOOP("TEntriesModel", "Выполнено! Оригинал изменился и не удалён")),
        QString::fromUtf8(
            QT_TRANSLATE_NOOP("TEntriesModel", "Выполнено! Повреждённый оригинал не удалён")),
        QString::fromUtf8(QT_TRANSLATE_NOOP(
            "TEntriesModel",
            "Выполнено! JPEG не перепакован: пиксели сохранены без потерь, оригинал не удалён")),
    };
    return texts;
}

TEntriesModel::TEntriesModel(QObject* parent) : QAbstractTableModel(parent) {}

int TEntriesModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell of the table, and cells have no children; Qt expects zero rows and
    // columns there.
    return parent.isValid() ? 0 : Count();
}

int TEntriesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TEntriesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !Valid(index.row()))
        return {};
    const TEntry& entry = FEntries[static_cast<std::size_t>(index.row())];
    if (index.column() == PathColumn) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole: // the path is shortened in the middle where it does not fit
            return entry.Path;
        case Qt::DecorationRole:
            return ListIcon(entry.ImageIndex);
        default:
            return {};
        }
    }
    if (index.column() == StatusColumn) {
        switch (role) {
        case Qt::DisplayRole: // kept in Russian, shown in the language installed now
            // The stored text is the lookup key, and one without a translation is shown unchanged.
            // The temporary UTF-8 array lives until the call returns, so the pointer stays valid.
            return QCoreApplication::translate("TEntriesModel", entry.Status.toUtf8().constData());
        case Qt::ToolTipRole:
            return entry.Reason.isEmpty() ? QVariant() : QVariant(entry.Reason);
        default:
            return {};
        }
    }
    return {};
}

QVariant TEntriesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == PathColumn)
        return QCoreApplication::translate("TEntriesModel", "Список изображений");
    if (section == StatusColumn)
        return QCoreApplication::translate("TEntriesModel", "Статус");
    return {};
}

void TEntriesModel::Retranslate() {
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    // With no rows the last index would be row -1, which is invalid. Only the display role is
    // announced, as the icons and paths do not depend on the language.
    if (Count() > 0)
        emit dataChanged(index(0, StatusColumn), index(Count() - 1, StatusColumn),
                         {Qt::DisplayRole});
}

QString TEntriesModel::Path(int index) const {
    return Valid(index) ? FEntries[static_cast<std::size_t>(index)].Path : QString();
}

QString TEntriesModel::Status(int index) const {
    return Valid(index) ? FEntries[static_cast<std::size_t>(index)].Status : QString();
}

int TEntriesModel::ImageIndex(int index) const {
    return Valid(index) ? FEntries[static_cast<std::size_t>(index)].ImageIndex : -1;
}

QString TEntriesModel::Reason(int index) const {
    return Valid(index) ? FEntries[static_cast<std::size_t>(index)].Reason : QString();
}

QStringList TEntriesModel::Paths() const {
    QStringList paths;
    paths.reserve(Count());
    for (const TEntry& entry : FEntries)
        paths << entry.Path;
    return paths;
}

void TEntriesModel::Append(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    const int first = Count();
    // Qt wants the inclusive range before the rows are added: three paths appended to five entries
    // announce rows 5 to 7. An empty list of paths would give a last row before the first, hence
    // the early return.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(paths.size()) - 1);
    FEntries.reserve(FEntries.size() + static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths)
        FEntries.push_back({path, StatusTexts().NotDone, QString(), kIconNotDone});
    endInsertRows();
}

void TEntriesModel::Remove(const std::vector<bool>& remove) {
    // One reset instead of a removal per run of rows: removing every other entry of a long list
    // row by row moves all the rows after each one.
    std::size_t kept = 0;
    // Kept entries slide down over the removed ones in their old order, with `kept` as the next
    // free slot. For rows A, B, C, D with B and D flagged, C moves to slot 1 and `kept` ends at 2.
    // Entries beyond the end of the flags stay.
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
        if (i < remove.size() && remove[i])
            continue;
        if (kept != i)
            FEntries[kept] = std::move(FEntries[i]);
        ++kept;
    }
    // Nothing was flagged, so no entry has moved; skipping the reset spares the view its selection
    // and scroll position.
    if (kept == FEntries.size())
        return;
    beginResetModel();
    FEntries.resize(kept);
    // The pending range refers to the old row numbers. Dropping it loses nothing, because a reset
    // makes the views read every row again.
    FChangedFirst = FChangedLast = -1;
    endResetModel();
}

void TEntriesModel::SetState(int index, int imageIndex, const QString& status,
                             const QString& reason) {
    if (!Valid(index))
        return;
    TEntry& entry = FEntries[static_cast<std::size_t>(index)];
    entry.ImageIndex = imageIndex;
    entry.Status = status;
    // Replaced even when no reason is passed, so that an earlier failure's tooltip does not
    // outlive it.
    entry.Reason = reason;
    Changed(index);
}

void TEntriesModel::SetImageIndex(int index, int imageIndex) {
    if (!Valid(index) || FEntries[static_cast<std::size_t>(index)].ImageIndex == imageIndex)
        return;
    FEntries[static_cast<std::size_t>(index)].ImageIndex = imageIndex;
    Changed(index);
}

void TEntriesModel::SetStatus(int index, const QString& status) {
    if (!Valid(index))
        return;
    // The text should be one of the untranslated statuses, as data() looks it up for translation.
    // Icon and reason stay as they were.
    FEntries[static_cast<std::size_t>(index)].Status = status;
    Changed(index);
}

void TEntriesModel::Changed(int index) {
    if (FChangedFirst < 0) {
        FChangedFirst = FChangedLast = index;
        return;
    }
    // One range covers all pending changes: rows 7, 3 and 9 become 3 to 9, and the unchanged rows
    // between are announced too.
    FChangedFirst = std::min(FChangedFirst, index);
    FChangedLast = std::max(FChangedLast, index);
}

void TEntriesModel::FlushChanges() {
    if (FChangedFirst < 0)
        return;
    const QModelIndex first = index(FChangedFirst, PathColumn);
    const QModelIndex last = index(FChangedLast, StatusColumn);
    // Cleared before the signal, so that a change made by a slot during it starts a new range
    // instead of being wiped out.
    FChangedFirst = FChangedLast = -1;
    emit dataChanged(first, last);
}
