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

    void accept() override;

  private:
    bool mayChoose(const QString& path) const;

    Rules mRules;
    QStringList mChosenPaths;
};
