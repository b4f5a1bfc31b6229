#pragma once

#include <functional>
#include <optional>

#include <QString>

class QWidget;

// The folder picker, modal to its parent: a chosen folder's full path, or nothing when cancelled.
// Tests install a handler that answers at once, so that no modal dialog can hang them.
using FolderDialogHandler = std::function<std::optional<QString>(QWidget* pParent, const QString& strTitle)>;

std::optional<QString> ChooseFolder(QWidget* pParent, const QString& strTitle);
FolderDialogHandler SetFolderDialogHandler(FolderDialogHandler handler);
