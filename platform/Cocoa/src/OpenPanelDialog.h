// The open panel's window: Qt's own file dialog (never the desktop's native one, so that the
// panel behaves the same everywhere and the automation hook can work it), with the platform's
// rules for what may be chosen: folders, files or both, one or several, of the given types.
#pragma once

#include <QFileDialog>

class OpenPanelDialog : public QFileDialog {
  public:
    struct Rules {
        bool allowsMultipleSelection = false;
        bool canChooseDirectories = false;
        bool canChooseFiles = true;
        bool canCreateDirectories = false;
        QStringList types; // extensions without the dot; empty: any file
    };

    explicit OpenPanelDialog(const Rules& rules);

    // The paths confirmed by the last accept.
    const QStringList& chosenPaths() const { return mChosenPaths; }

    // Selects the path and presses the panel's default button, as a person choosing it would.
    // False when the panel refused the choice and stays on screen.
    bool chooseForAutomation(const QString& path);
    // Makes a folder of that name in the folder on show, as a person does: clicks the panel's
    // New Folder button, types the name over the one proposed and confirms it. False, with
    // nothing made, when the panel may not make folders or the name is not a new plain name
    // (should the panel not offer the new folder's name for editing, it keeps the one proposed).
    bool makeFolderForAutomation(const QString& name);

    void accept() override;

  private:
    bool mayChoose(const QString& path) const;

    Rules mRules;
    QStringList mChosenPaths;
};
