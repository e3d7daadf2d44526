/*
 * Turns the panel's rules into Qt file dialog settings and checks the selection against them again
 * in accept(), since a typed name can get past the name filter. accept() refuses by returning with
 * the dialog still open. The automation methods work the dialog's own widgets, found by Qt's
 * internal object names, so a path chosen by a script meets the same checks as one chosen by hand.
 */
#include "OpenPanelDialog.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

OpenPanelDialog::OpenPanelDialog(const Rules& rules) : mRules(rules) {
    // Set before everything else, as Qt wants this choice settled before other dialog properties
    // change.
    setOption(QFileDialog::DontUseNativeDialog, true);
    // ReadOnly disables Qt's New Folder button, which is how makeFolderForAutomation learns that
    // folders may not be made.
    setOption(QFileDialog::ReadOnly, !rules.canCreateDirectories);
    setAcceptMode(QFileDialog::AcceptOpen);
    if (!rules.canChooseFiles)
        setFileMode(QFileDialog::Directory);
    else
        setFileMode(rules.allowsMultipleSelection ? QFileDialog::ExistingFiles
                                                  : QFileDialog::ExistingFile);
    if (rules.canChooseFiles && !rules.types.isEmpty()) {
        QStringList patterns;
        for (const QString& type : rules.types)
            patterns.append(QStringLiteral("*.") + type);
        // The types png and jpg give the filter "(*.png *.jpg)".
        setNameFilter(QStringLiteral("(%1)").arg(patterns.join(u' ')));
    }
}

bool OpenPanelDialog::mayChoose(const QString& path) const {
    QFileInfo info(path);
    if (!info.exists())
        return false;
    // Folders are settled before the types are looked at, so a folder needs no matching extension.
    if (info.isDir())
        return mRules.canChooseDirectories;
    if (!mRules.canChooseFiles)
        return false;
    if (mRules.types.isEmpty())
        return true;
    // suffix() is what follows the last dot: "a.tar.gz" is looked up as "gz".
    return mRules.types.contains(info.suffix(), Qt::CaseInsensitive);
}

void OpenPanelDialog::accept() {
    QStringList selected = selectedFiles();
    if (selected.isEmpty())
        return;
    // A single folder that may not be chosen is opened instead, as double-clicking it would.
    if (selected.size() == 1 && QFileInfo(selected[0]).isDir() && !mRules.canChooseDirectories) {
        setDirectory(selected[0]);
        return;
    }
    if (selected.size() > 1 && !mRules.allowsMultipleSelection)
        return;
    // One path that may not be chosen rejects the whole selection, and the paths of an earlier
    // accept stay as they were.
    for (const QString& path : selected)
        if (!mayChoose(path))
            return;
    mChosenPaths.clear();
    for (const QString& path : selected)
        mChosenPaths.append(QFileInfo(path).absoluteFilePath());
    QDialog::accept();
}

bool OpenPanelDialog::chooseForAutomation(const QString& path) {
    QFileInfo info(path);
    setDirectory(info.absolutePath());
    selectFile(info.absoluteFilePath());
    // Typed into the name field, as a person would; selectFile leaves a field that has the
    // keyboard alone.
    if (auto* nameField = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        nameField->setText(info.fileName());
    auto* buttons = findChild<QDialogButtonBox*>();
    if (!buttons)
        return false;
    for (QAbstractButton* button : buttons->buttons()) {
        if (buttons->buttonRole(button) != QDialogButtonBox::AcceptRole)
            continue;
        // click() runs the button's handler before it returns, so a dialog still visible
        // afterwards did not take the choice.
        button->click();
        return !isVisible();
    }
    return false;
}

namespace {

// The field in which a view edits one of its items' names, when it does.
QLineEdit* nameEditorOf(QAbstractItemView* view) {
    // Views place item editors inside the viewport. A finished one can linger there hidden until
    // Qt deletes it, hence the visibility test.
    for (QLineEdit* field : view->viewport()->findChildren<QLineEdit*>())
        if (field->isVisible())
            return field;
    return nullptr;
}

} // namespace

bool OpenPanelDialog::makeFolderForAutomation(const QString& name) {
    // Tested before the click, because the click already makes a folder. A slash or a dot name
    // would lead away from a new entry in the folder on show.
    if (name.isEmpty() || name.contains(u'/') || name == u"." || name == u".." ||
        QFileInfo::exists(directory().filePath(name)))
        return false;
    auto* button = findChild<QAbstractButton*>(QStringLiteral("newFolderButton"));
    if (!button || !button->isEnabled() || !button->isVisibleTo(this))
        return false;
    button->click();
    // The folder is made under a proposed name, which the view now offers for editing.
    for (QAbstractItemView* view : findChildren<QAbstractItemView*>()) {
        QLineEdit* editor = view->isVisibleTo(this) ? nameEditorOf(view) : nullptr;
        if (!editor)
            continue;
        editor->setText(name);
        // What the Return key in the editor does.
        QAbstractItemDelegate* delegate = view->itemDelegateForIndex(view->currentIndex());
        // The commit has to come before the close, which lets go of the editor whose text the
        // commit reads.
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
        // The signals return nothing, so the disk tells whether the rename took place.
        return QFileInfo(directory().filePath(name)).isDir();
    }
    return false;
}
