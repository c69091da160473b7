#pragma once
// The modal chooser for an account folder: directories only, hidden ones shown (account folders
// are usually ~/.codex-something), one at a time.
//
// Tests answer it without a dialog: setNextAnswer("/path") or setNextAnswer(std::nullopt) makes
// the next chooseFolder() return that at once, as if the user had picked the folder or cancelled.

#include <QString>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

class FolderChooser {
public:
    static inline const QString kTitle = QStringLiteral("Choose a Codex account folder");
    static inline const QString kMessage =
        QStringLiteral("Select an existing CODEX_HOME directory that has its own Codex login.");

    // Shows the chooser modally over `parent`; the chosen folder, or nothing when cancelled.
    static std::optional<QString> chooseFolder(QWidget* parent);

    // The dialog chooseFolder() shows, configured but not yet shown.
    static std::unique_ptr<QFileDialog> makeDialog(QWidget* parent);

    static void setNextAnswer(std::optional<QString> folder);
};
