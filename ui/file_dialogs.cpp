#include "ui/file_dialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

namespace chicago {

namespace {

// The kinds Qt's file list gives a folder, a drive and a link; Qt's own
// catalog has no Chinese for them, the window's has.
[[maybe_unused]] const char* const kFileKinds[] = {
    QT_TRANSLATE_NOOP("QAbstractFileIconProvider", "Folder"),
    QT_TRANSLATE_NOOP("QAbstractFileIconProvider", "File Folder"),
    QT_TRANSLATE_NOOP("QAbstractFileIconProvider", "Drive"),
    QT_TRANSLATE_NOOP("QAbstractFileIconProvider", "Shortcut"),
    QT_TRANSLATE_NOOP("QAbstractFileIconProvider", "Unknown"),
};

// The file list's size and date as a Chinese system writes them: Qt's
// list writes them in the system's way, "5 Jan 2027", "1 bytes", in any
// language of the window.
class TChineseColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || files == nullptr)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index);
        const QLocale chinese(QLocale::Chinese, QLocale::China);
        if (index.column() == kSizeColumn && !files->isDir(file))
            return chinese.formattedDataSize(files->size(file), 1, QLocale::DataSizeTraditionalFormat);
        if (index.column() == kDateColumn)
            return chinese.toString(files->lastModified(file), QStringLiteral("yyyy-MM-dd HH:mm"));
        return QIdentityProxyModel::data(index, role);
    }

private:
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;
};

// The default language for what Qt says of itself (the kinds of file),
// Chinese while the dialog is up.
class TChineseWhile {
public:
    TChineseWhile() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }
    ~TChineseWhile() { QLocale::setDefault(before_); }
    TChineseWhile(const TChineseWhile&) = delete;
    TChineseWhile& operator=(const TChineseWhile&) = delete;

private:
    QLocale before_;
};

constexpr int kDialogWidth = 760;
constexpr int kDialogHeight = 460;

QString Ask(QWidget* parent, const QString& title, const QString& start, const QString& filter,
            QFileDialog::AcceptMode mode)
{
    const TChineseWhile chinese;
    QFileDialog dialog(parent, title, start, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new TChineseColumns(&dialog));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(kDialogWidth, kDialogHeight);
    // The name takes what the size, kind and date leave; those are as
    // wide as their texts.
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

}  // namespace

QString AskFileToOpen(QWidget* parent, const QString& title, const QString& start, const QString& filter)
{
    return Ask(parent, title, start, filter, QFileDialog::AcceptOpen);
}

QString AskFileToSave(QWidget* parent, const QString& title, const QString& start, const QString& filter)
{
    return Ask(parent, title, start, filter, QFileDialog::AcceptSave);
}

}  // namespace chicago
