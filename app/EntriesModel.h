// The window's list of pictures: each entry's path and what became of it in the last batch (an
// icon of the image list, a status text, and why it failed). The list view only shows it.
//
// A batch changes many entries a second; their changes are kept here at once, and the view hears
// of them together when FlushChanges is called (the batch view calls it now and then), so that
// a long batch of small pictures does not spend its time repainting.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <vector>

class TEntriesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { PathColumn = 0, StatusColumn = 1, ColumnCount };

    explicit TEntriesModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    int Count() const { return static_cast<int>(FEntries.size()); }
    // Empty, -1 or nothing for an index outside the list.
    // The headers and statuses anew in the language installed now.
    void Retranslate();
    QString Path(int index) const;
    QString Status(int index) const;
    int ImageIndex(int index) const;
    QString Reason(int index) const;
    // Every path, in order.
    QStringList Paths() const;

    // Appends an entry per path, "Не выполнено" with the red disc, in one insertion.
    void Append(const QStringList& paths);
    // Removes the entries whose `remove` flag is set (one flag per entry), in one pass.
    void Remove(const std::vector<bool>& remove);

    // What became of an entry. The view hears of it at the next FlushChanges.
    void SetState(int index, int imageIndex, const QString& status, const QString& reason = {});
    void SetImageIndex(int index, int imageIndex);
    void SetStatus(int index, const QString& status);
    // Tells the view of every change since the last flush.
    void FlushChanges();

private:
    struct TEntry {
        QString Path;
        QString Status; // one of the shared texts, so it holds no copy of its own
        QString Reason; // why the entry failed; empty otherwise
        int ImageIndex;
    };
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    void Changed(int index);

    std::vector<TEntry> FEntries;
    int FChangedFirst = -1; // the rows changed since the last flush, -1 when none
    int FChangedLast = -1;
};

// One copy of each status text of the list, shared by every entry that shows it.
struct TStatusTexts {
    QString NotDone;
    QString Processing;
    QString Done;
    QString ReadError;
    QString WriteError;
    // An original that changed during its conversion is kept, and the entry says so.
    QString DoneSourceKept;
    // Converted, and the source stays whatever the options (TSourceCaveat): the decoder found it
    // damaged, or a JPEG could not be repacked into JPEG XL.
    QString DoneDamagedKept;
    QString DoneJpegNotRepacked;
};
const TStatusTexts& StatusTexts();
