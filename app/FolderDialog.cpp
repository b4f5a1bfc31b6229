/*
 * Folder picking goes through one process-wide handler slot. ChooseFolder returns the set
 * handler's answer; with no handler it opens the directory dialog at the root and maps an empty
 * result to no value. SetFolderDialogHandler swaps the slot and returns the previous handler.
 */
#include "app/FolderDialog.h"

#include <utility>

#include <QFileDialog>

namespace
{

FolderDialogHandler& CurrentHandler()
{
    static FolderDialogHandler handler;
    return handler;
}

} // namespace

std::optional<QString> ChooseFolder(QWidget* pParent, const QString& strTitle)
{
    if (const auto& handler = CurrentHandler())
        return handler(pParent, strTitle);
    const QString strFolder =
        QFileDialog::getExistingDirectory(pParent, strTitle, QStringLiteral("/"), QFileDialog::ShowDirsOnly);
    if (strFolder.isEmpty())
        return std::nullopt;
    return strFolder;
}

FolderDialogHandler SetFolderDialogHandler(FolderDialogHandler handler)
{
    return std::exchange(CurrentHandler(), std::move(handler));
}
