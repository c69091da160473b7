/*
 * Asks the user for a folder, unless setNextAnswer has stored an answer, which chooseFolder then
 * returns once without opening a dialog.
 */
#include "FolderChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

namespace {

// The outer optional tells whether an answer is waiting, the inner one what it is: an empty inner
// one stands for a cancelled dialog.
std::optional<std::optional<QString>>& nextAnswer()
{
    static std::optional<std::optional<QString>> answer;
    return answer;
}

} // namespace

void FolderChooser::setNextAnswer(std::optional<QString> folder)
{
    nextAnswer() = folder;
}

std::unique_ptr<QFileDialog> FolderChooser::makeDialog(QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent, kTitle, QDir::homePath());
    dialog->setObjectName(QStringLiteral("folderChooser"));
    // Qt's own dialog: desktop dialogs hide dot-folders and cannot be told otherwise.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFilter(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::Drives);
    dialog->setToolTip(kMessage);

    auto* message = new QLabel(kMessage, dialog.get());
    message->setObjectName(QStringLiteral("folderChooserMessage"));
    message->setWordWrap(true);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
        grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
    return dialog;
}

std::optional<QString> FolderChooser::chooseFolder(QWidget* parent)
{
    // Taking the answer empties the slot, so the next call opens the dialog again. The test looks
    // at the outer optional, so a stored "no folder" also returns here.
    if (auto answer = std::exchange(nextAnswer(), std::nullopt))
        return *answer;
    const auto dialog = makeDialog(parent);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().constFirst();
}
